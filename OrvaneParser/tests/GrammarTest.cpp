// The operator grammar: values of whole expressions (compared bit for bit),
// the odd-looking rows that follow from the grammar, and the errors with their
// numbers and positions.
#include "EngineTestSupport.h"

#include <cstdlib>
#include <random>

namespace
{

using OrvaneTest::kInf;
using OrvaneTest::kPi;
using OrvaneTest::SameDouble;

struct SValueCase
{
    std::string strExpression;
    double dExpected;
};

std::ostream& operator<<(std::ostream& os, const SValueCase& c)
{
    return os << '"' << OrvaneTest::Printable(c.strExpression) << '"';
}

class ValueTest : public ::testing::TestWithParam<SValueCase>
{
};

TEST_P(ValueTest, BitExact)
{
    COrvaneParser parser;
    EXPECT_TRUE(SameDouble(parser.Evaluate(GetParam().strExpression), GetParam().dExpected));
}

// Products and quotients group from the left, each step rounded in turn: the
// expected values are the same operations written out in C++.
const SValueCase kProductChains[] = {
    {"8/4/2", 1},
    {"6/2*3", 9},
    {"12/3*2", 8},
    {"2/2*4", 4},
    {"2*3/4", 1.5},
    {"1/3*3", (1.0 / 3.0) * 3.0},
    {"1/7*7", (1.0 / 7.0) * 7.0},
    {"360/2/pi", (360.0 / 2.0) / kPi},
    {"3/7/11*13", ((3.0 / 7.0) / 11.0) * 13.0},
    // The bits of the product differ from those of a chain folded from the right.
    {"957.926*8938*8193.931/9513", ((957.926 * 8938.0) * 8193.931) / 9513.0},
    {"0.1*0.2*0.3", (0.1 * 0.2) * 0.3},
    {"0.1*0.3*0.7*1.7", ((0.1 * 0.3) * 0.7) * 1.7},
    {"2*-3/-4", (2.0 * -3.0) / -4.0},
    {"(1/3)*3/(1/3)", ((1.0 / 3.0) * 3.0) / (1.0 / 3.0)},
    {"x=10/4/5", 0.5},
    {"abs(-9/3/3)", 1},
};
INSTANTIATE_TEST_SUITE_P(Products, ValueTest, ::testing::ValuesIn(kProductChains));

// The other levels, their grouping and the unary signs.
const SValueCase kOperatorValues[] = {
    {"1-2-3", -4},
    {"1+2*3", 7},
    {"1-2+3", 2},
    {"10-4+3-2", 7},
    {"0.1+0.2-0.3", (0.1 + 0.2) - 0.3},
    {"2^3^2", 512}, // 2^(3^2)
    {"2^5%3", 4},   // 2^(5%3)
    {"5%3^2", 5},   // 5%(3^2): % reaches over ^ on its right
    {"10%4%3", 0},  // 10%(4%3)
    {"2*10%4", 4},  // 2*(10%4): % binds tighter than * and /
    {"8/2%3", 4},   // 8/(2%3)
    {"8%3/2", 1},   // (8%3)/2
    {"2*5%3", 4},
    {"2^3*2", 16},
    {"2*3^2", 18},
    {"-2^2*3", 12},
    {"7.5%2", 1.5},
    {"-7%3", -1},
    {"7%-3", 1},
    {"2^3%5^2", 8}, // 2^(3%(5^2))
    {"2^3!", 64},   // postfix binds tighter than ^
    {"-2^2", 4},    // the sign belongs to the primary
    {"2^-1", 0.5},
    {"2*-3", -6},
    {"--2", 2},
    {"-+-2", 2},
    {"2--3", 5},
    {"+5", 5},
    {"-0", -0.0},
    {"0*-1", -0.0},
    {"(1+2)*3", 9},
    {"((2))", 2},
    {"(2)^(3)", 8},
    {"1/(10^400)", 0},
    {"10^400", kInf},
    {"-10^400", kInf}, // (-10)^400
    {"-(10^400)", -kInf},
    {"0^2", 0},
    {"5%(10^400)", 5},
};
INSTANTIATE_TEST_SUITE_P(Operators, ValueTest, ::testing::ValuesIn(kOperatorValues));

// Postfix operators: factorial and the degree sign.
const SValueCase kPostfixValues[] = {
    {"3!", 6},
    {"3!!", 720},
    {"0!", 1},
    {"1!", 1},
    {"2!", 2},
    {"10!", 3628800},
    {"25!",
     1.5511210043330984e25}, // the product from the top down, not the correctly rounded 1.5511210043330986e25
    {"170!", 7.257415615308004e306},
    {"171!", kInf},
    {"1000!", kInf},
    {"(10^20)!", kInf},
    {"(10^300)!", kInf},
    {"(10^400)!", kInf},
    {"3!!!", kInf},
    {"-0!", 1},
    {"90\xB0", 1.5707963267948966},
    {"180\xB0", kPi},
    {"3!\xB0", 6 * kPi * 0.005555555555555556},
    {"30\xB0", 0.5235987755982988},
    {"180\xB0\xB0", kPi* kPi * 0.005555555555555556},
    {"-90\xB0", -1.5707963267948966},
};
INSTANTIATE_TEST_SUITE_P(Postfix, ValueTest, ::testing::ValuesIn(kPostfixValues));

// Rows that look odd but follow from the grammar: a number token after a
// complete operand is passed over, and whatever no level takes ends the sum,
// at the outermost level with no error.
const SValueCase kOddValues[] = {
    {"2 3", 2},
    {"2 3 + 1", 3},
    {"1 2 3 4", 1},
    {"(1)2", 1},
    {"(2 3)", 2},
    {"5!3", 120},
    {"2 3!", 2}, // 2!
    {"3 4!", 6}, // 3!: the number is passed over, the ! applies to the 3
    {"3 4\xB0", 3 * kPi * 0.005555555555555556},
    {"2)", 2},
    {"2)$", 2},
    {"2x", 2},
    {"2 pi", 2},
    {"(1+2)(3)", 3},
    {"2(3)", 2},
    {"1e5", 1e5},
    {"1,5", 1},
    {"1;#", 1},
    {"2+3;anything at all", 5},
    {std::string("4\0#", 3), 4},
    {".", 0},
    {".5", 0.5},
    {"5.", 5},
    {"0.1+0.2", 0.1 + 0.2},
    {"\t1\r\n+\v2\f", 3},
    {"  7  ", 7},
};
INSTANTIATE_TEST_SUITE_P(Odd, ValueTest, ::testing::ValuesIn(kOddValues));

TEST(Grammar, NotANumberIsAValue)
{
    COrvaneParser parser;
    const char* const nanExpressions[] = {"(-8)^0.5",     "(-8)^0.5+1",        "1/((-8)^0.5)", "((-8)^0.5)%2",
                                          "2%((-8)^0.5)", "(10^400)-(10^400)", "0^((-8)^0.5)"};
    for (const char* expression : nanExpressions)
    {
        double value = 0;
        ASSERT_NO_THROW(value = parser.Evaluate(expression)) << expression;
        EXPECT_TRUE(std::isnan(value)) << expression;
        EXPECT_FALSE(parser.HasWarning()) << expression;
    }
}

// A number literal has the value that the C library's atof gives its text in
// the "C" locale, to the last bit.
TEST(NumberLiterals, ConvertLikeAtof)
{
    std::vector<std::string> literals = {
        "0",
        "0.1",
        "0.2",
        "0.3",
        "1.1",
        "2.675",
        "0.30000000000000004",
        "123456789012345678",
        "9007199254740993",
        "9007199254740992.5",
        "18446744073709551615",
        "18446744073709551616",
        "12345678901234567890123",
        "0.1000000000000000055511151231257827",
        "4.35",
        "1.0000000000000002",
        "2.2250738585072014",
        "0.000000000000000000000000000001",
        "99999999999999999999.9",
        "1" + std::string(400, '0'),
        "0." + std::string(400, '0') + "1",
        "0." + std::string(320, '0') + "5",
        "179769313486231570" + std::string(291, '0'),
        "179769313486231581" + std::string(291, '0'),
        std::string(30, '0') + "1.5",
        "." + std::string(40, '9'),
    };
    std::mt19937 random(20261222);
    for (int i = 0; i < 20000; ++i)
    {
        std::string text;
        const int digits = 1 + static_cast<int>(random() % 28);
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0)
            text.insert(random() % (text.size() + 1), 1, '.');
        literals.push_back(text);
    }
    COrvaneParser parser;
    for (const std::string& literal : literals)
    {
        const double expected = std::atof(literal.c_str());
        EXPECT_TRUE(SameDouble(parser.Evaluate(literal), expected)) << OrvaneTest::Printable(literal);
        parser.ResetAnswersHistory();
    }
}

struct SErrorCase
{
    std::string strExpression;
    int iNumber;
    long lPos;
};

std::ostream& operator<<(std::ostream& os, const SErrorCase& c)
{
    return os << '"' << OrvaneTest::Printable(c.strExpression) << '"';
}

class ErrorTest : public ::testing::TestWithParam<SErrorCase>
{
};

TEST_P(ErrorTest, NumberAndPosition)
{
    COrvaneParser parser;
    ASSERT_DOUBLE_EQ(parser.Evaluate("x=1"), 1); // a defined variable for the rows that need one
    EXPECT_ORVANE_ERROR(parser, GetParam().strExpression, GetParam().iNumber, GetParam().lPos);
}

const SErrorCase kGrammarErrors[] = {
    // A missing operand: the position is past the token found instead.
    {"", 1004, 0},
    {"   ", 1004, 3},
    {"2+", 1004, 2},
    {"()", 1004, 2},
    {"2*)", 1004, 3},
    {"*2", 1004, 1},
    {"2^", 1004, 2},
    {"!", 1004, 1},
    {"\xB0", 1004, 1},
    {",", 1004, 1},
    {"=", 1004, 1},
    {";", 1004, 1},
    {"-", 1004, 1},
    {"(", 1004, 1},
    {"2%%3", 1004, 3},
    // A missing closing parenthesis.
    {"(2", 1003, 2},
    {"(2+3", 1003, 4},
    {"1+(2", 1003, 4},
    {"2*(3+4", 1003, 6},
    {"(2x)", 1003, 3},
    {"(1,2)", 1003, 3},
    {"((1)", 1003, 4},
    // Division by zero: once the divisor has been read, which takes reading
    // the token after it; the position is past that token.
    {"1/0", 2001, 3},
    {"1/(2-2)", 2001, 7},
    {"5%0", 2001, 3},
    {"1/-0", 2001, 4},
    {"5%-0", 2001, 4},
    {"0/0", 2001, 3},
    {"1/0+1", 2001, 4},
    {"8/0*2", 2001, 4},  // the divisor of / is the 0 alone
    {"12/3/0", 2001, 6}, // (12/3)/0
    {"2*3/0/4", 2001, 6},
    {"6/(3-3)*2", 2001, 8},
    {"1/0*(2", 2001, 4}, // found before the parenthesis is read
    {"1/0*#", 2001, 4},  // and before the character that cannot be read
    {"1/0#", 1001, 4},   // reading the token after the divisor fails first
    {"1/0^5", 2001, 5},  // the divisor is the power 0^5
    {"5%0^2", 2001, 5},  // the right operand of % is 0^2
    {"1/0 3", 2001, 5},
    {"2*(1/0)*5", 2001, 7},
    // Assignment to something that is not a bare name.
    {"3=4", 5002, 2},
    {"1+1=3", 5002, 4},
    {"2*3=4", 5002, 4},
    {"(x)=3", 5002, 4},
    {"x!=3", 5002, 3},
    {"(3=4)", 5002, 3},
    {"abs(3=4)", 5002, 6},
    // Factorial: the position is past the token after the !.
    {"(-1)!", 2005, 5},
    {"-3!", 2005, 3},
    {"(-3)!+1", 2005, 6},
    {"(-0.5)!", 2005, 7},
    {"2.5!", 2008, 4},
    {"30\xB0!", 2008, 4},
    {"((-8)^0.5)!", 2008, 11},
    {"1.5!!", 2008, 5},
    {"2^-3!", 2005, 5}, // the sign binds tighter than the !
    // Zero to a negative power.
    {"0^-1", 2007, 4},
    {"0^-1+5", 2007, 5},
    {"(-0)^(-2)", 2007, 9},
    {"0^-(10^400)", 2007, 11},
    // Tokenizer errors surface through Evaluate with their positions.
    {"2#3", 1001, 2},
    {"$", 1001, 1},
    {"2+\xA0", 1001, 3},
    {"\x7F", 1001, 1},
    {"1.2.3", 1002, 3},
    {"1..2", 1002, 2},
    {"..", 1002, 1},
    {"2*1.5.", 1002, 5},
};
INSTANTIATE_TEST_SUITE_P(Grammar, ErrorTest, ::testing::ValuesIn(kGrammarErrors));

// The signs 0xD7 and 0xF7 fail as '*' and '/' do; an error after a grouped
// or scientific number is at the character of the text as given.
const SErrorCase kNumberFormErrors[] = {
    {"5\xD7", 1004, 2},
    {"\xD7"
     "5",
     1004, 1},
    {"\xF7", 1004, 1},
    {"5\xD7\xD7"
     "3",
     1004, 3},
    {"6\xF7"
     "0",
     2001, 3},
    {"6\xF7(2-2)\xD7"
     "3",
     2001, 8}, // as 6/(2-2)*3
    {"2 000 000 + #", 1001, 13},
    {"1\xA0"
     "000/0",
     2001, 7},
    {"(1 000 000", 1003, 10},
    {"1 000.5.3", 1002, 7},
    {"1e5+#", 1001, 5},
    {"1.5E-3 * (2", 1003, 11},
    {"(2e+5 3", 1003, 7},
    {"1e5.5.5", 1002, 5},
    {"5\xD7"
     "3 + #",
     1001, 7},
    {"-1e400!", 2005, 7},
};
INSTANTIATE_TEST_SUITE_P(NumberForms, ErrorTest, ::testing::ValuesIn(kNumberFormErrors));

TEST(Grammar, UnexpectedCharacterMessageCarriesTheByte)
{
    COrvaneParser parser;
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(parser, "1+\xA0");
    ASSERT_TRUE(failure.bThrown);
    EXPECT_EQ(failure.strMessage, "Unexpected character '\xA0'");
    EXPECT_EQ(OrvaneTest::EvaluateFailure(parser, "2#3").strMessage, "Unexpected character '#'");
}

TEST(Grammar, ErrorIsTheEnginesOwnObject)
{
    // Caught as the leaf class itself, not as a stand-in.
    COrvaneParser parser;
    EXPECT_THROW(parser.Evaluate("1/0"), CDivisionByZeroException);
    EXPECT_THROW(parser.Evaluate("(2"), CClosingParenthesisExpectedException);
    EXPECT_THROW(parser.Evaluate("2+"), CMathematicExpressionExpectedException);
    EXPECT_THROW(parser.Evaluate("3=4"), CLiteralAssignationException);
    EXPECT_THROW(parser.Evaluate("-3!"), CFactorialDefForPositiveIntsException);
    EXPECT_THROW(parser.Evaluate("2.5!"), CMathParameterMustBeAnIntegerException);
    EXPECT_THROW(parser.Evaluate("0^-1"), CMathParameterMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("#"), CUnexpectedCharacterException);
    EXPECT_THROW(parser.Evaluate("1..2"), CPeriodUnexpectedException);
}

} // namespace

namespace
{

// Input that a successful evaluation did not use: the position and length the
// engine reports (length 0: nothing), and the value, which stays as it was.
struct SIgnoredCase
{
    std::string strExpression;
    double dValue;
    long lPos;
    long lLength;
};

std::ostream& operator<<(std::ostream& os, const SIgnoredCase& c)
{
    return os << '"' << OrvaneTest::Printable(c.strExpression) << '"';
}

class IgnoredInputTest : public ::testing::TestWithParam<SIgnoredCase>
{
};

TEST_P(IgnoredInputTest, PositionAndLength)
{
    const SIgnoredCase& c = GetParam();
    COrvaneParser parser;
    parser.Evaluate("y = 1");
    EXPECT_TRUE(SameDouble(parser.Evaluate(c.strExpression), c.dValue));
    long lPos = -1;
    long lLength = -1;
    EXPECT_EQ(parser.GetIgnoredInput(lPos, lLength), c.lLength != 0);
    EXPECT_EQ(lPos, c.lPos);
    EXPECT_EQ(lLength, c.lLength);
}

const SIgnoredCase kIgnoredCases[] = {
    // Nothing ignored, blanks only after the end.
    {"1+2", 3, 0, 0},
    {"  1 + 2   ", 3, 0, 0},
    {"1;", 1, 0, 0},
    {"(1)", 1, 0, 0},
    {"2!3", 2, 2, 1},
    // Numbers passed over after a complete operand, at any depth; numbers
    // passed over one after another are one piece, as written.
    {"1 000", 1000, 0, 0}, // grouped digits are one number
    {"1  000\t000", 1, 3, 7},
    {"1 000 000 + 2 3", 1000002, 14, 1},
    {"2 3 + 4 5", 6, 2, 1}, // the first run only
    {"1 2 3!", 1, 2, 3},    // the ! applies to the 1
    {"1 2! 3", 1, 2, 1},    // a ! between two numbers ends the run
    {"2\xB0 3 4", 2 * kPi * 0.005555555555555556, 3, 3},
    {"nCp(5, 2 7 8)", 10, 9, 3},
    {"176 366.71428571 2", 176366.71428571, 17, 1},
    {"2 3 + 1", 3, 2, 1},
    {"(2 3) + 1", 3, 3, 1},
    {"abs(-2 45) * 2", 4, 7, 2},
    {"nCp(5, 2 7)", 10, 9, 1},
    {"x = 4 5", 4, 6, 1},
    {"y 7", 1, 2, 1},
    {"2\xB0 3", 2 * kPi * 0.005555555555555556, 3, 1},
    // Unused tails: from the token where the outermost sum stopped.
    {"2,5", 2, 1, 2},
    {"2+3)", 5, 3, 1},
    {"2+3)  ", 5, 3, 3},
    {"2 y", 2, 2, 1},
    {"0x10", 0, 1, 3},
    {"1e300*1e300", kInf, 0, 0},
    {"0x1e5", 0, 1, 4},
    // After ';' or NUL, from the character that follows.
    {"x=1; y=2", 1, 4, 4},
    {"1;;", 1, 2, 1},
    {"1;  ", 1, 2, 2},
    {std::string("7\0 8", 4), 7, 2, 2},
    // The first of several ignored pieces: a passed-over number wins over the tail.
    {"1 2 3", 1, 2, 3},
    {"(1 2) 3", 1, 3, 1}, // two operands: the inner run is first
    {"1 , 2 3", 1, 2, 5},
};

INSTANTIATE_TEST_SUITE_P(Grammar, IgnoredInputTest, ::testing::ValuesIn(kIgnoredCases));

// Numbers as the result line, the warnings and other programs write them,
// and where each form ends: what follows is ignored input as any other.
const SIgnoredCase kNumberForms[] = {
    // Grouped digits: one to three digits, then groups of one blank and three digits.
    {"2 000 000", 2e6, 0, 0},
    {"2 000 000 + 1", 2000001, 0, 0},
    {"176 366.71428571", 176366.71428571, 0, 0},
    {"1 099 511 627 776.", 1099511627776, 0, 0},
    {"12 345 678.125", 12345678.125, 0, 0},
    {"999 999", 999999, 0, 0},
    {"1 000 000 000 000 000 000 000", 1e21, 0, 0}, // beyond 2^53, correctly rounded
    {"123 456 789 012 345 678 901 234", 123456789012345678901234.0, 0, 0},
    {"9 007 199 254 740 993", 9007199254740992, 0, 0},
    {"0 001", 1, 0, 0},
    {"-1 000", -1000, 0, 0},
    {"1\xA0"
     "000\xA0"
     "000",
     1e6, 0, 0},
    {"1 000\xA0"
     "000",
     1e6, 0, 0},
    {"1 000e3", 1e6, 0, 0},
    // Where the pattern breaks the number ends, before the blank.
    {"12 34", 12, 3, 2},
    {"1234 567", 1234, 5, 3},
    {"1 000.5 000", 1000.5, 8, 3},
    {"2  000", 2, 3, 3},
    {"1 00", 1, 2, 2},
    {"1 0000", 1, 2, 4},
    {"1 000 00", 1000, 6, 2},
    {"1 000 .5", 1000, 6, 2},
    {"1. 000", 1, 3, 3},
    {".5 000", 0.5, 3, 3},
    {"1\t000", 1, 2, 3},
    {"1 000x", 1000, 5, 1},
    // Exponents: 'e' or 'E', maybe a sign, at least one digit.
    {"1e3", 1000, 0, 0},
    {"2.5E+10", 2.5e10, 0, 0},
    {".5e1", 5, 0, 0},
    {"1E5", 1e5, 0, 0},
    {"1e-3", 0.001, 0, 0},
    {"1.3929555690985384e-24", 1.3929555690985384e-24, 0, 0},
    {"1e22", 1e22, 0, 0},
    {"1e23", 1e23, 0, 0},
    {"12345678901234567890e-10", 1234567890.123456789, 0, 0},
    {"1e308", 1e308, 0, 0},
    {"1.7976931348623157e308", 1.7976931348623157e308, 0, 0},
    {"1.7976931348623159e308", kInf, 0, 0},
    {"1e309", kInf, 0, 0},
    {"1e99999999999999999999", kInf, 0, 0},
    {"4.9e-324", 4.9e-324, 0, 0},
    {"2.5e-324", 4.9e-324, 0, 0},
    {"2.4e-324", 0, 0, 0},
    {"1e-400", 0, 0, 0},
    {"0e999999", 0, 0, 0},
    {"-1e-400", -0.0, 0, 0},
    // Without a digit after it the letter is not part of the number.
    {"1e+", 1, 1, 2},
    {"1e-", 1, 1, 2},
    {"2e", 2, 1, 1},
    {"2E x", 2, 1, 3},
    {"1e5e5", 1e5, 3, 2},
    {"1.5e3.2", 1500, 5, 2},
    {"2*e", 2 * OrvaneTest::kE, 0, 0},
    {"2e*3", 2, 1, 3},
    // The code page's multiplication and division signs.
    {"5\xD7"
     "3",
     15, 0, 0},
    {"6\xF7"
     "2",
     3, 0, 0},
    {"2\xD7-3", -6, 0, 0},
    {"2 000\xD7"
     "3",
     6000, 0, 0},
    {"1\xF7"
     "3",
     1.0 / 3, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(NumberForms, IgnoredInputTest, ::testing::ValuesIn(kNumberForms));

// A product or quotient written with the signs is the one written in ASCII,
// to the last bit.
TEST(NumberForms, SignsAreTheOperators)
{
    COrvaneParser parser;
    for (const auto& [pszSigns, pszAscii] : {std::pair{"8\xF7"
                                                       "4\xF7"
                                                       "2",
                                                       "8/4/2"},
                                             {"7\xD7"
                                              "0.1\xF7"
                                              "3",
                                              "7*0.1/3"},
                                             {"1\xF7"
                                              "7\xD7"
                                              "7",
                                              "1/7*7"},
                                             {"2^3\xD7"
                                              "2%3",
                                              "2^3*2%3"}})
        EXPECT_TRUE(SameDouble(parser.Evaluate(pszSigns), parser.Evaluate(pszAscii))) << pszAscii;
}

// Grouped and scientific literals have the value the C library gives their
// digits without the blanks, to the last bit.
TEST(NumberLiterals, GroupedAndScientificConvertLikeStrtod)
{
    std::mt19937_64 random(20261230);
    COrvaneParser parser;
    for (int i = 0; i < 20000; ++i)
    {
        std::string strText = std::to_string(1 + random() % 999);
        std::string strPlain = strText;
        for (int nGroups = static_cast<int>(random() % 7); nGroups > 0; --nGroups)
        {
            char szGroup[4];
            std::snprintf(szGroup, sizeof szGroup, "%03d", static_cast<int>(random() % 1000));
            strText += random() % 2 ? ' ' : '\xA0';
            strText += szGroup;
            strPlain += szGroup;
        }
        if (random() % 2)
        {
            const std::string strDigits = std::to_string(random() % 1000000000);
            for (std::string* pstr : {&strText, &strPlain})
                pstr->append(".").append(strDigits);
        }
        if (random() % 3)
        {
            const long lExponent = static_cast<long>(random() % 700) - 350;
            const char* pszLetter = random() % 2 ? "e" : "E";
            const char* pszSign = lExponent >= 0 && random() % 2 ? "+" : "";
            const std::string strDigits = std::to_string(lExponent);
            for (std::string* pstr : {&strText, &strPlain})
                pstr->append(pszLetter).append(pszSign).append(strDigits);
        }
        const double dExpected = std::strtod(strPlain.c_str(), nullptr);
        EXPECT_TRUE(SameDouble(parser.Evaluate(strText), dExpected)) << OrvaneTest::Printable(strText);
        parser.ResetAnswersHistory();
    }
}

} // namespace
