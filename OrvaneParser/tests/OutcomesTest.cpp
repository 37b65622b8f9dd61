// Reading grouped digits, exponents and the signs 0xD7 and 0xF7 changed only
// lines that hold them: every other line of the generated corpora, and of
// 100,000 random lines, gives what it gave before (data/outcomes.txt, written
// by RecordOutcomes with the engine of that time).
#include "Outcomes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{

std::vector<std::string> RecordedLines()
{
    std::ifstream in(ORVANE_OUTCOMES_RECORD);
    std::vector<std::string> vecRecord;
    for (std::string strLine; std::getline(in, strLine);)
        vecRecord.push_back(strLine);
    return vecRecord;
}

std::vector<std::string> Recorded(const std::vector<std::string>& vecRecord, const std::string& strName)
{
    std::vector<std::string> vecLines;
    for (const std::string& strLine : vecRecord)
        if (strLine.starts_with(strName + " "))
            vecLines.push_back(strLine);
    return vecLines;
}

TEST(Outcomes, TheTerminalBenchmarkCorpusGivesWhatItGave)
{
    std::vector<std::string> vecNow;
    OrvaneTest::RecordChunks(
        vecNow, OrvaneTest::kCorpusName,
        OrvaneTest::LinesOf(std::string(ORVANE_SOURCE_DIR) + "/" + OrvaneTest::kCorpusName));
    const std::vector<std::string> vecBefore = Recorded(RecordedLines(), OrvaneTest::kCorpusName);
    ASSERT_EQ(vecBefore.size(), 100u);
    EXPECT_EQ(vecNow, vecBefore);
}

TEST(Outcomes, RandomLinesGiveWhatTheyGave)
{
    std::vector<std::string> vecNow;
    OrvaneTest::RecordChunks(vecNow, OrvaneTest::kRandomName, OrvaneTest::TheRandomLines());
    const std::vector<std::string> vecBefore = Recorded(RecordedLines(), OrvaneTest::kRandomName);
    ASSERT_EQ(vecBefore.size(), 100u);
    EXPECT_EQ(vecNow, vecBefore);
}

// A seed recorded before is evaluated again wherever it now stands in the
// corpus; each recorded seed must still be there.
TEST(Outcomes, FuzzerSeedsGiveWhatTheyGave)
{
    std::map<std::string, std::string> mapBefore; // line hash -> whole record
    for (const std::string& strRecord : Recorded(RecordedLines(), "seed"))
        mapBefore[strRecord.substr(0, 21)] = strRecord;
    ASSERT_GT(mapBefore.size(), 200u);
    std::set<std::string> setFound;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ORVANE_SOURCE_DIR) + "/fuzz/corpus"))
        for (const std::string& strLine : OrvaneTest::LinesOf(entry.path().string()))
        {
            const std::string strNow = OrvaneTest::SeedRecord(strLine);
            const auto it = mapBefore.find(strNow.substr(0, 21));
            if (it == mapBefore.end())
                continue;
            setFound.insert(it->first);
            COrvaneParser parser;
            EXPECT_EQ(strNow, it->second)
                << OrvaneTest::Outcome(parser, strLine) << " for \"" << strLine << '"';
        }
    EXPECT_EQ(setFound.size(), mapBefore.size()) << "seeds recorded but no longer in fuzz/corpus";
}

// The filter leaves out exactly the forms that read differently now.
TEST(Outcomes, TheLeftOutFormsAreTheNewOnes)
{
    for (const char* psz : {"2 000",
                            "1\xA0"
                            "000",
                            "5\xD7"
                            "3",
                            "6\xF7"
                            "2",
                            "1e5", "2.5E+10", ".5e1", "1e-3", "x1e5", "12 345+1"})
        EXPECT_TRUE(OrvaneTest::HasGroupedScientificOrSignForm(psz)) << psz;
    for (const char* psz : {"2 3", "12 34", "1 0000", "2e", "1e+", "2*e", "2 e5", "x=e", "1234", "5\xB0"})
        EXPECT_FALSE(OrvaneTest::HasGroupedScientificOrSignForm(psz)) << psz;
}

} // namespace
