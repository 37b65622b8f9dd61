// What the front ends write reads back as meant, for doubles of every
// exponent, sign and subnormal: the result line's number, the tiny value
// that its warning names and the exact text, each pasted back as a line.
#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace
{
using namespace OrvaneText;

constexpr int kDoubles = 100000;

std::uint64_t Bits(double dValue)
{
    return std::bit_cast<std::uint64_t>(dValue);
}

// The outcome of a line pasted into a front end; no part of it may be ignored.
SOutcome PastedLine(COrvaneParser& parser, const std::string& strText)
{
    const SOutcome outcome = EvaluateLine(parser, DecodeUtf8(strText));
    EXPECT_TRUE(outcome.bValue) << strText << ": " << outcome.strLine;
    EXPECT_FALSE(outcome.bIgnored) << strText << ": " << outcome.strLine;
    parser.ResetAnswersHistory();
    return outcome;
}

double Pasted(COrvaneParser& parser, const std::string& strText)
{
    return PastedLine(parser, strText).dValue;
}

// Finite doubles from random bit patterns: every exponent and sign alike.
template <typename Check> void ForRandomDoubles(std::uint64_t ullSeed, Check check)
{
    std::mt19937_64 random(ullSeed);
    for (int nChecked = 0; nChecked < kDoubles;)
    {
        const double dValue = std::bit_cast<double>(random());
        if (!std::isfinite(dValue))
            continue;
        ++nChecked;
        check(dValue);
        if (::testing::Test::HasFailure())
            return;
    }
}

// The number of the result line gives the double nearest to the decimal it
// shows, whose result line shows the same number.
TEST(ReadBack, TheResultLinesNumberGivesTheDoubleNearestToIt)
{
    COrvaneParser parser;
    ForRandomDoubles(20261230,
                     [&](double dValue)
                     {
                         const std::string strShown = GroupThousands(ValueText(dValue));
                         std::string strPlain = strShown;
                         std::erase(strPlain, ' ');
                         const double dNearest = std::strtod(strPlain.c_str(), nullptr);
                         const SOutcome pasted = PastedLine(parser, strShown);
                         ASSERT_EQ(Bits(pasted.dValue), Bits(dNearest)) << strShown;
                         // The same line again, without a warning: a value shown as 0
                         // pasted back is 0 (or -0).
                         ASSERT_EQ(pasted.strLine, strShown);
                     });
}

// A value that the line shows as 0 is named in its warning in the shortest
// scientific form, which reads back to the same bits.
TEST(ReadBack, TheTinyValuesWarningGivesTheSameBits)
{
    COrvaneParser parser;
    std::mt19937_64 random(30122026);
    const std::string strBefore = "Warning: the value ";
    const std::string strAfter = " is shown as 0";
    for (int i = 0; i < kDoubles; ++i)
    {
        // Below 2^-28 (3.7e-9): a biased exponent of at most 994, subnormals included.
        const std::uint64_t ullExponent = random() % 995;
        const std::uint64_t ullBits = (random() & (std::uint64_t{1} << 63)) | (ullExponent << 52) |
                                      (random() & ((std::uint64_t{1} << 52) - 1));
        const double dValue = std::bit_cast<double>(ullBits);
        if (dValue == 0)
            continue;
        std::vector<std::string> vecWarnings;
        AddValueWarnings(vecWarnings, dValue, ValueText(dValue));
        ASSERT_EQ(vecWarnings.size(), 1u) << dValue;
        const std::string& strWarning = vecWarnings[0];
        ASSERT_TRUE(strWarning.starts_with(strBefore) && strWarning.ends_with(strAfter)) << strWarning;
        const std::string strText =
            strWarning.substr(strBefore.size(), strWarning.size() - strBefore.size() - strAfter.size());
        ASSERT_NE(strText.find('e'), std::string::npos) << strText;
        ASSERT_EQ(Bits(Pasted(parser, strText)), ullBits) << strText;
    }
}

// The exact text (what Ctrl+Shift+C copies and --format=exact prints).
TEST(ReadBack, TheExactTextGivesTheSameBits)
{
    COrvaneParser parser;
    ForRandomDoubles(
        31122026, [&](double dValue)
        { ASSERT_EQ(Bits(Pasted(parser, ExactText(dValue))), Bits(dValue)) << ExactText(dValue); });
}

} // namespace
