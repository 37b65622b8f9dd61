// Writes the record that OutcomesTest compares with (data/outcomes.txt):
//   RecordOutcomes SOURCE_DIR > OrvaneParser/tests/data/outcomes.txt
// Run it only with the engine whose outcomes are to be kept.
#include "Outcomes.h"

#include <iostream>
#include <set>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: RecordOutcomes SOURCE_DIR\n";
        return 2;
    }
    const std::string strSourceDir = argv[1];
    std::vector<std::string> vecRecord;
    OrvaneTest::RecordChunks(vecRecord, OrvaneTest::kCorpusName,
                             OrvaneTest::LinesOf(strSourceDir + "/" + OrvaneTest::kCorpusName));
    OrvaneTest::RecordChunks(vecRecord, OrvaneTest::kRandomName, OrvaneTest::TheRandomLines());
    std::set<std::string> setSeeds;
    for (const char* pszFile : OrvaneTest::kSeedFiles)
        for (const std::string& strLine : OrvaneTest::LinesOf(strSourceDir + "/fuzz/corpus/" + pszFile))
            setSeeds.insert(OrvaneTest::SeedRecord(strLine));
    vecRecord.insert(vecRecord.end(), setSeeds.begin(), setSeeds.end());
    for (const std::string& strRecord : vecRecord)
        std::cout << strRecord << '\n';
    return 0;
}
