// Which readings show a rule of this calculator that surprises users of
// other calculators, and which do not.
#include <OrvaneText/Reading.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
using OrvaneText::IsSurprisingReading;

struct SCase
{
    std::string strReading;
    bool bSurprising;
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << '"' << c.strReading.substr(0, 60) << (c.strReading.size() > 60 ? "..." : "") << '"';
}

class SurprisingReading : public testing::TestWithParam<SCase>
{
};

TEST_P(SurprisingReading, IsTold)
{
    EXPECT_EQ(IsSurprisingReading(GetParam().strReading), GetParam().bSurprising);
}

// A sign on the left of '^' applies to the base only.
INSTANTIATE_TEST_SUITE_P(SignedBase, SurprisingReading,
                         testing::Values(SCase{"(-2) ^ 2", true}, SCase{"(+2) ^ 2", true},
                                         SCase{"(-(1 + 2)) ^ 2", true}, SCase{"1 + ((-2) ^ 2)", true},
                                         SCase{"sqrt((-x) ^ 2)", true}, SCase{"3 ^ ((-2) ^ 2)", true},
                                         SCase{"(-30)\u00B0 ^ 2", false}, SCase{"((-2)!) ^ 2", false},
                                         SCase{"2 ^ (-2)", false}, SCase{"-(2 ^ 2)", false},
                                         SCase{"-2", false}, SCase{"(-2) * 2", false},
                                         SCase{"(-3)!", false}));

// '%' binds tighter than '*' and '/' and groups from the right, across '^'.
INSTANTIATE_TEST_SUITE_P(Remainder, SurprisingReading,
                         testing::Values(SCase{"2 * (10 % 4)", true}, SCase{"(10 % 4) / 2", true},
                                         SCase{"10 % (4 % 3)", true}, SCase{"5 % (3 ^ 2)", true},
                                         SCase{"2 ^ (5 % 3)", true}, SCase{"(2 ^ 3) % 5", true},
                                         SCase{"1 + (sin(2 * (7 % 3)))", true}, SCase{"10 % 4", false},
                                         SCase{"1 + (10 % 4)", false}, SCase{"(10 % 4) - 1", false},
                                         SCase{"-(10 % 4)", false}, SCase{"mod(10 % 4, 3)", false},
                                         SCase{"(10 % 4)!", false}, SCase{"7.5 % 2", false},
                                         SCase{"2 ^ (3 ^ 2)", false}));

// An assignment is an operand like any other; as a function's argument, the
// right side of an assignment or a whole reading it is not an operand.
INSTANTIATE_TEST_SUITE_P(Assignment, SurprisingReading,
                         testing::Values(SCase{"2 * (x = 3)", true}, SCase{"x + (y = 3)", true},
                                         SCase{"(x = 3) + 1", true}, SCase{"-(x = 3)", true},
                                         SCase{"(x = 3)!", true}, SCase{"2 ^ (x = y = 3)", true},
                                         SCase{"x = 2 * (y = 3)", true}, SCase{"x = 5", false},
                                         SCase{"x = y = 3", false}, SCase{"sin(x = 0) + x", false},
                                         SCase{"nCp(n = 5, p = 2)", false}, SCase{"x = 1 + (2 * 3)", false},
                                         SCase{"x = -y", false}));

// The readings of everyday expressions.
INSTANTIATE_TEST_SUITE_P(Plain, SurprisingReading,
                         testing::Values(SCase{"1 + (2 * 3)", false}, SCase{"8 / 4 / 2", false},
                                         SCase{"1 + 2 + 3", false}, SCase{"1 - 2 + 3", false},
                                         SCase{"2 * (-3)", false}, SCase{"-(1 + 2)", false},
                                         SCase{"-(-2)", false}, SCase{"-(3!)", false}, SCase{"3!!", false},
                                         SCase{"nCp(49, 6)", false}, SCase{"Ans(1)", false},
                                         SCase{".5 + 007", false}, SCase{"30\u00B0", false},
                                         SCase{"Pi", false}, SCase{"1", false}));

// Numbers as the engine reads them: grouped, with an exponent.
INSTANTIATE_TEST_SUITE_P(Numbers, SurprisingReading,
                         testing::Values(SCase{"(-2 000) ^ 2", true}, SCase{"(-1\u00A0000.5) ^ 2", true},
                                         SCase{"(-2.5E-3) ^ 2", true}, SCase{"1e5 * (10 % 4)", true},
                                         SCase{"1 000 000 * 2", false}, SCase{"1e+5 + 2", false},
                                         SCase{"2 000 00", false}, SCase{"12 345 * 2", false},
                                         SCase{"1234 567", false}, SCase{"2e", false}));

// Texts that are not readings are not surprising, whatever they hold.
INSTANTIATE_TEST_SUITE_P(NotReadings, SurprisingReading,
                         testing::Values(SCase{"", false}, SCase{"(-2) ^", false}, SCase{"((-2) ^ 2", false},
                                         SCase{"(-2) ^ 2)", false}, SCase{"2 * (10 % 4) #", false},
                                         SCase{"2 * (10 % 4) 5", false}, SCase{"f(2 * (x = 3),", false},
                                         SCase{"(1, 2 * (x = 3))", false}, SCase{"3 = 2 * (x = 3)", false}));

// Without parentheses a text is read with the engine's own grouping.
INSTANTIATE_TEST_SUITE_P(EngineGrouping, SurprisingReading,
                         testing::Values(SCase{"-2^2", true}, SCase{"2*10%4", true}, SCase{"10%4%3", true},
                                         SCase{"2^5%3", true}, SCase{"5%3^2", true}, SCase{"2*x=3", true},
                                         SCase{"x+y=3", true}, SCase{"10%4+1", false}, SCase{"-3!", false},
                                         SCase{"x=y=3", false}, SCase{"2^-2", false}));

// Readings nested far deeper than a call stack goes: a long chain of '^'
// puts one pair of parentheses around each right operand, and a run of signs
// one around each sign's operand.
TEST(SurprisingReadingDepth, DeepReadingsAreRead)
{
    const int nDepth = 1000000;
    std::string strPowers;
    for (int i = 0; i < nDepth; ++i)
        strPowers += "2 ^ (";
    const std::string strClose(nDepth, ')');
    EXPECT_FALSE(IsSurprisingReading(strPowers + "2" + strClose));
    EXPECT_TRUE(IsSurprisingReading(strPowers + "(-2) ^ 2" + strClose));
    EXPECT_TRUE(IsSurprisingReading(strPowers + "(x = 2)" + strClose));
    EXPECT_FALSE(IsSurprisingReading(strPowers + "(x = 2)" + strClose + ")"));

    std::string strSigns;
    for (int i = 0; i < nDepth; ++i)
        strSigns += "-(";
    EXPECT_FALSE(IsSurprisingReading(strSigns + "2" + strClose));
    EXPECT_TRUE(IsSurprisingReading(strSigns + "x = 2" + strClose));
}
} // namespace
