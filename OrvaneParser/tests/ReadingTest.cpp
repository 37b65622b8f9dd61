// The reading of an expression: the text that EvaluateWithoutEffects gives
// for how the engine grouped it. Checked against a table of expressions and
// their readings, and by the property that makes a reading worth showing:
// evaluating the reading instead of the expression gives the same value to the
// last bit, the same variables, answers and warning, and no ignored input;
// and the reading of a reading is itself.
#include "EngineTestSupport.h"
#include "ExpressionGenerator.h"
#include "SmallStack.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

using OrvaneTest::kMaxDepth;
using OrvaneTest::kMillion;
using OrvaneTest::Printable;
using OrvaneTest::Repeat;
using OrvaneTest::RunOnSmallStack;
// Bit for bit, negative zero included; any NaN is the same as any other (where two
// meet, which one an operation passes on is the compiler's choice).
using OrvaneTest::SameDouble;

// The outcome of one reading: the value or the error, and the reading.
struct SRead : OrvaneTest::SEngineError
{
    // Keeps 0 when the engine raises an error, because the assignment in Read is then not reached.
    // Compare it after checking bThrown.
    double dValue = 0;
    std::string strReading;
    // Filled by the engine through a reference parameter and left empty here. ExpectReadsBack
    // compares it with the warning that a normal Evaluate leaves in the parser.
    std::string strWarning;
};

// Asks the engine for value, warning and reading in one call and turns a raised engine error into
// fields of the result, so a test can compare failures like values. The parser is taken by
// reference, which lets a caller check afterwards that the call changed nothing in it.
SRead Read(COrvaneParser& parser, const std::string& expression)
{
    SRead read;
    // A marker that no expression here reads as. A test that expects an empty reading after an
    // error thereby proves that the engine cleared the string, not merely that it left it alone.
    read.strReading = "not cleared";
    // The call needs these two outputs, but they are dropped. They are not the error position:
    // that is the lPos inherited by SRead, which the tests compare with Evaluate's.
    long lPos = -1, lLength = -1;
    // The lambda writes straight into read, so whatever the engine stored before raising, above
    // all the cleared reading, is still visible in the result.
    OrvaneTest::CatchEngineError(read,
                                 [&]
                                 {
                                     read.dValue = parser.EvaluateWithoutEffects(
                                         expression, read.strWarning, lPos, lLength, &read.strReading);
                                 });
    return read;
}

// Variables x = 1.5, y = -2 and Pi = 3 (a name of the user's, unlike pi), and
// the answers 10, 20, 30 (Ans(1) is 30).
COrvaneParser MakeEngine()
{
    COrvaneParser parser;
    // The order matters for the answers: 30 has to come last to be Ans(1). The variables are set
    // through Evaluate too, as a user would set them.
    for (const char* psz : {"x=1.5", "y=-2", "Pi=3", "10", "20", "30"})
        parser.Evaluate(psz);
    return parser;
}

// ---- Readings of a table of expressions

struct SReadingCase
{
    // Evaluated on an engine from MakeEngine, so it may use x, y, Pi and Ans. It must have a
    // value, since both tests that use the table reject an error.
    const char* pszExpression;
    // The exact text expected, spaces included: one space on each side of an infix operator, none
    // after a sign or before a postfix operator.
    const char* pszReading;
};

// GoogleTest prints a failing parameter with this operator, which it finds because it stands in
// the same namespace as the type. Printable is needed since some rows hold bytes such as 0xB0 that
// are not valid text on their own in UTF-8.
std::ostream& operator<<(std::ostream& os, const SReadingCase& c)
{
    return os << Printable(c.pszExpression);
}

// Holds no state. Each row builds its own engine in the test body, so a row such as x=y=3 cannot
// change what a later row sees.
class ReadingTableTest : public ::testing::TestWithParam<SReadingCase>
{
};

TEST_P(ReadingTableTest, ReadsAsGrouped)
{
    COrvaneParser parser = MakeEngine();
    const SRead read = Read(parser, GetParam().pszExpression);
    // Stops here on an error, with its number and position, since comparing the empty reading
    // would only hide the cause.
    ASSERT_FALSE(read.bThrown) << read.iNumber << " at " << read.lPos << ": " << read.strMessage;
    EXPECT_EQ(read.strReading, GetParam().pszReading);
}

// Shows how the grouping is decided. % binds tighter than *, so 2*10%4 is 2 * (10 % 4) = 4, not 20
// % 4 = 0. ^ and % share a level and group from the right: 10%4%3 is 10 % (4 % 3) = 10 % 1 = 0,
// where grouping from the left would give 2. A sign binds before ^, so -2^2 is (-2) ^ 2 = 4.
// Literals are split after a hex escape when a hex digit follows, as in "1\xA0" "000", because the
// escape would otherwise swallow the digits.
const SReadingCase kReadings[] = {
    // Numbers, names and the degree sign as written; calls with ", ".
    {".5", ".5"},
    {"007", "007"},
    {"Pi", "Pi"},
    {"30\xB0", "30\xB0"},
    {"nCp(49,6)", "nCp(49, 6)"},
    {"nCp( 49 ,6 )", "nCp(49, 6)"},
    {"Ans(1)", "Ans(1)"},
    {"  5.  ", "5."},
    // Infix operators, and the operands put in parentheses.
    {"1+2*3", "1 + (2 * 3)"},
    {"1+2+3", "1 + 2 + 3"},
    {"1-2-3", "1 - 2 - 3"},
    {"1-(2-3)", "1 - (2 - 3)"},
    {"8/4/2", "8 / 4 / 2"},
    {"6/2*3", "6 / 2 * 3"},
    {"8/(4/2)", "8 / (4 / 2)"},
    {"1*2+3", "(1 * 2) + 3"},
    {"(1+2)*3*4", "(1 + 2) * 3 * 4"},
    {"((1))", "1"},
    {"(1+2)", "1 + 2"},
    {"2^3^2", "2 ^ (3 ^ 2)"},
    {"2^3^2^2", "2 ^ (3 ^ (2 ^ 2))"},
    {"(2^3)^2", "(2 ^ 3) ^ 2"},
    {"2*10%4", "2 * (10 % 4)"},
    {"10%4*2", "(10 % 4) * 2"},
    {"10%4%3", "10 % (4 % 3)"},
    {"2^5%3", "2 ^ (5 % 3)"},
    {"5%3^2", "5 % (3 ^ 2)"},
    {"2^3%5^2", "2 ^ (3 % (5 ^ 2))"},
    {"2^(2*3)%5", "2 ^ ((2 * 3) % 5)"},
    // Signs directly before their operand, postfix operators directly after.
    {"-2^2", "(-2) ^ 2"},
    {"2^-2", "2 ^ (-2)"},
    {"2*-3", "2 * (-3)"},
    {"-30\xB0", "(-30)\xB0"},
    {"-(1+2)", "-(1 + 2)"},
    {"--2", "-(-2)"},
    {"- - 2", "-(-2)"},
    {"-+-2", "-(+(-2))"},
    {"+2", "+2"},
    {"-0", "-0"},
    {"--0", "-(-0)"},
    {"-x", "-x"},
    {"-abs(1)", "-abs(1)"},
    {"-(3!)", "-(3!)"},
    {"-(-3)", "-(-3)"},
    {"3!", "3!"},
    {"3!!", "3!!"},
    {"(0-0)\xB0!", "(0 - 0)\xB0!"},
    {"(1+2)!", "(1 + 2)!"},
    {"3!\xB0", "3!\xB0"},
    {"2^3!", "2 ^ 3!"},
    // Assignments: an operand like any other, its right side never wrapped.
    {"2*x=3", "2 * (x = 3)"},
    {"x+y=3", "x + (y = 3)"},
    {"sin(x=0)+x", "sin(x = 0) + x"},
    {"x=y=3", "x = y = 3"},
    {"x=(1+2)", "x = 1 + 2"},
    {"(x=3)+1", "(x = 3) + 1"},
    {"-x=3", "-(x = 3)"},
    {"2*x=3+1", "2 * (x = 3 + 1)"},
    {"abs((1+2))", "abs(1 + 2)"},
    {"nCp(n=5,p=2)+n+p", "nCp(n = 5, p = 2) + n + p"},
    // What the engine passes over is not in the reading.
    {"1 000 00", "1 000"},
    // Numbers as written, grouped or with an exponent; operators in ASCII.
    {"2 000 000+1", "2 000 000 + 1"},
    {"1\xA0"
     "000*1e3",
     "1\xA0"
     "000 * 1e3"},
    {"5\xD7"
     "3\xF7"
     "2",
     "5 * 3 / 2"},
    {"-2.5E-3^2", "(-2.5E-3) ^ 2"},
    {"2 3 + 4 5", "2 + 4"},
    {"2 3!", "2!"},
    {"5!3", "5!"},
    {"(1)2", "1"},
    {"2)", "2"},
    {"2x", "2"},
    {"(1+2)(3)", "1 + 2"},
    {"2+3;anything at all", "2 + 3"},
    {"x=2x", "x = 2"},
};
// Makes one test of each row, so a wrong reading is reported for its own expression and the other
// rows still run.
INSTANTIATE_TEST_SUITE_P(Examples, ReadingTableTest, ::testing::ValuesIn(kReadings));

// An expression that raises an error has no reading, and the error is the
// one Evaluate raises, at the same position.
TEST(Reading, AnErrorLeavesNoReading)
{
    // Several of these fail late, when part of the reading could already exist: 1+2*(3/0) has read
    // two operands before the division fails. -3! belongs here because the sign binds first, which
    // makes it the factorial of -3, while -(3!) has a value.
    for (const char* psz : {"1/0", "(2", "2+", "-3!", "z+1", "x=1/0", "", "1+2*(3/0)", "sin(x=1,2)"})
    {
        // A new engine for each expression keeps an assignment made before an error, as in
        // sin(x=1,2), from reaching the next one.
        COrvaneParser parser = MakeEngine();
        // Evaluate's own failure is the yardstick, so the test holds no error numbers or messages
        // that would need changing along with the engine.
        const OrvaneTest::SFailure expected = OrvaneTest::EvaluateFailure(parser, psz);
        ASSERT_TRUE(expected.bThrown) << psz;
        const SRead read = Read(parser, psz);
        EXPECT_TRUE(read.bThrown) << psz;
        EXPECT_EQ(read.iNumber, expected.iNumber) << psz;
        EXPECT_EQ(read.lPos, expected.lPos) << psz;
        EXPECT_EQ(read.strMessage, expected.strMessage) << psz;
        // Empty means cleared by the engine, since Read had put its marker there before the call.
        EXPECT_EQ(read.strReading, "") << psz;
    }
}

// The reading may be asked into the expression's own text.
TEST(Reading, IntoTheExpressionItself)
{
    COrvaneParser parser = MakeEngine();
    // One string serves as input and output. The engine must therefore finish with the expression,
    // or work on its own copy, before it writes the reading: the result is twice as long as the
    // input.
    std::string text = "2*10%4", warning;
    long lPos = 0, lLength = 0;
    // 10 % 4 is 2 and 2 * 2 is 4. An expression overwritten halfway would be likely to give
    // another value or an error, so the value is checked as well as the text.
    EXPECT_TRUE(
        OrvaneTest::SameDouble(parser.EvaluateWithoutEffects(text, warning, lPos, lLength, &text), 4));
    EXPECT_EQ(text, "2 * (10 % 4)");
}

// ---- Reading back

// Evaluates the expression on one copy of the engine and its reading on
// another, and compares everything that an evaluation shows or leaves
// behind. Returns whether the expression had a value.
bool ExpectReadsBack(const COrvaneParser& engine, const std::string& expression)
{
    // Each evaluation below gets its own copy of the engine. All of them start from the same
    // variables and answers, and the engine passed in stays unchanged for the caller's next
    // expression.
    COrvaneParser direct(engine);
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(direct, expression);

    COrvaneParser reader(engine);
    // Runs on a separate copy so that the check further down can tell whether reading alone
    // changed variables or answers.
    const SRead read = Read(reader, expression);
    EXPECT_EQ(read.bThrown, failure.bThrown) << Printable(expression);
    // Both ways must fail alike, with the same number at the same position. There is no reading to
    // evaluate then, so the result is false, which callers count as an expression without a value.
    if (failure.bThrown)
    {
        EXPECT_EQ(read.iNumber, failure.iNumber) << Printable(expression);
        EXPECT_EQ(read.lPos, failure.lPos) << Printable(expression);
        EXPECT_EQ(read.strReading, "") << Printable(expression);
        return false;
    }
    // Evaluate succeeded but the reading raised an error. The comparison of bThrown has already
    // recorded that, and without a reading the rest would only add noise.
    if (read.bThrown)
        return false;
    // Despite its name, failure also carries the value of a successful evaluation. SameDouble is
    // used because == would take -0 for 0 and would reject a NaN that matches.
    EXPECT_TRUE(SameDouble(read.dValue, failure.dValue)) << Printable(expression);
    // The two calls report a warning differently, one through a string and the other through the
    // parser's state. No warning is therefore mapped to an empty string before they are compared.
    EXPECT_EQ(read.strWarning, direct.HasWarning() ? direct.GetWarningMsg() : "") << Printable(expression);

    COrvaneParser back(engine);
    // Uses Evaluate with its effects, not Read, since the variables and answers that the reading
    // leaves behind are compared below.
    const OrvaneTest::SFailure again = OrvaneTest::EvaluateFailure(back, read.strReading);
    EXPECT_FALSE(again.bThrown) << Printable(expression) << " read as " << Printable(read.strReading) << ": "
                                << again.iNumber << " at " << again.lPos << ", " << again.strMessage;
    // Returns true even though the check just failed: the result says whether the original
    // expression had a value, not whether the comparison passed.
    if (again.bThrown)
        return true;
    const std::string strContext = Printable(expression) + " read as " + Printable(read.strReading);
    EXPECT_TRUE(SameDouble(again.dValue, failure.dValue))
        << strContext << ": " << OrvaneTest::HexBits(again.dValue) << ", expected "
        << OrvaneTest::HexBits(failure.dValue);
    EXPECT_EQ(back.HasWarning(), direct.HasWarning()) << strContext;
    EXPECT_EQ(back.GetWarningMsg(), direct.GetWarningMsg()) << strContext;
    long lPos = 0, lLength = 0;
    // Only the reading has to be free of ignored input; the original may have some. For 2 3 + 4 5
    // the reading is 2 + 4, so the passed-over 3 and 5 are already gone.
    EXPECT_FALSE(back.GetIgnoredInput(lPos, lLength)) << strContext << ": ignores " << lPos << "+" << lLength;

    const auto& mapDirect = direct.GetVariables();
    const auto& mapBack = back.GetVariables();
    // A differing count is reported here, and the loop then stops at the shorter side, so neither
    // iterator runs past its end.
    EXPECT_EQ(mapBack.size(), mapDirect.size()) << strContext;
    // Walks both containers in step and pairs entries by position, which is why the names are
    // compared before the values. One missing variable can thus report several mismatches after
    // it.
    for (auto itD = mapDirect.begin(), itB = mapBack.begin(); itD != mapDirect.end() && itB != mapBack.end();
         ++itD, ++itB)
    {
        EXPECT_EQ(itB->first, itD->first) << strContext;
        EXPECT_TRUE(SameDouble(itB->second, itD->second)) << strContext << ": " << itD->first;
    }
    const auto& dqDirect = direct.GetAnswersHistory();
    const auto& dqBack = back.GetAnswersHistory();
    EXPECT_EQ(dqBack.size(), dqDirect.size()) << strContext;
    // Bounded by both sizes for the same reason as the variables. The index appears in the message
    // because one expression may leave the older answers right and the newest wrong.
    for (std::size_t i = 0; i < dqDirect.size() && i < dqBack.size(); ++i)
        EXPECT_TRUE(SameDouble(dqBack[i].dValue, dqDirect[i].dValue)) << strContext << ": answer " << i;

    // Reading without effects left the engine as it was.
    COrvaneParser original(engine);
    // Compares with a fresh copy, which catches an assignment such as x=y=3 leaking out of the
    // reading. This uses plain ==, so the engine passed in must hold no NaN variable; MakeEngine's
    // are 1.5, -2 and 3.
    EXPECT_EQ(reader.GetVariables(), original.GetVariables()) << strContext;
    EXPECT_EQ(reader.GetAnswersHistory().size(), original.GetAnswersHistory().size()) << strContext;

    // Parentheses must not pile up: 2^3^2 reads as 2 ^ (3 ^ 2), and reading that text gives the
    // same text, not a second pair.
    COrvaneParser rereader(engine);
    const SRead reread = Read(rereader, read.strReading);
    EXPECT_EQ(reread.strReading, read.strReading) << Printable(expression);
    return true;
}

// The expressions of the engine's other test tables (values, errors,
// functions, names, assignments and the tokenizer's cases).
// clang-format off
const char* const kTableExpressions[] = {
    "8/4/2", "6/2*3", "12/3*2", "2/2*4", "2*3/4", "1/3*3", "1/7*7", "360/2/pi", "3/7/11*13",
    "957.926*8938*8193.931/9513", "0.1*0.2*0.3", "0.1*0.3*0.7*1.7", "2*-3/-4", "(1/3)*3/(1/3)", "x=10/4/5",
    "abs(-9/3/3)", "1-2-3", "1+2*3", "1-2+3", "10-4+3-2", "0.1+0.2-0.3", "2^3^2", "2^5%3", "5%3^2", "10%4%3",
    "2*10%4", "8/2%3", "8%3/2", "2*5%3", "2^3*2", "2*3^2", "-2^2*3", "7.5%2", "-7%3", "7%-3", "2^3%5^2", "2^3!",
    "-2^2", "2^-1", "2*-3", "--2", "-+-2", "2--3", "+5", "-0", "0*-1", "(1+2)*3", "((2))", "(2)^(3)", "1/(10^400)",
    "10^400", "-10^400", "-(10^400)", "0^2", "5%(10^400)", "3!", "3!!", "0!", "1!", "2!", "10!", "25!", "170!",
    "171!", "1000!", "(10^20)!", "(10^300)!", "(10^400)!", "3!!!", "-0!", "90\xB0", "180\xB0", "3!\xB0", "30\xB0",
    "180\xB0\xB0", "-90\xB0", "2 3", "2 3 + 1", "1 2 3 4", "(1)2", "(2 3)", "5!3", "2 3!", "3 4!", "3 4\xB0", "2)",
    "2)$", "2x", "2 pi", "(1+2)(3)", "2(3)", "1e5", "1,5", "1;#", "2+3;anything at all", ".", ".5", "5.", "0.1+0.2",
    "2 000 000 + 1", "1\xA0" "000.5^2", "1e309", "4.9e-324*2", "-2.5E+3^2", "6\xF7" "4\xD7" "2", "2 000 00",
    "\t1\r\n+\v2\f", "  7  ", "", "   ", "2+", "()", "2*)", "*2", "2^", "!", "\xB0", ",", "=", ";", "-", "(",
    "2%%3", "(2", "(2+3", "1+(2", "2*(3+4", "(2x)", "(1,2)", "((1)", "1/0", "1/(2-2)", "5%0", "1/-0", "5%-0", "0/0",
    "1/0+1", "8/0*2", "12/3/0", "2*3/0/4", "6/(3-3)*2", "1/0*(2", "1/0*#", "1/0#", "1/0^5", "5%0^2", "1/0 3",
    "2*(1/0)*5", "3=4", "1+1=3", "2*3=4", "(x)=3", "x!=3", "(3=4)", "abs(3=4)", "(-1)!", "-3!", "(-3)!+1",
    "(-0.5)!", "2.5!", "30\xB0!", "((-8)^0.5)!", "1.5!!", "2^-3!", "0^-1", "0^-1+5", "(-0)^(-2)", "0^-(10^400)",
    "2#3", "$", "2+\xA0", "\x7F", "1.2.3", "1..2", "..", "2*1.5.", "1+2", "  1 + 2   ", "1;", "(1)", "2!3",
    "1 000 000", "1  000\t000", "1 000 000 + 2 3", "2 3 + 4 5", "1 2 3!", "1 2! 3", "2\xB0 3 4", "nCp(5, 2 7 8)",
    "176 366.71428571", "(2 3) + 1", "abs(-2 45) * 2", "nCp(5, 2 7)", "x = 4 5", "y 7", "2\xB0 3", "2,5", "2+3)",
    "2+3)  ", "2 y", "0x10", "1e300*1e300", "x=1; y=2", "1;;", "1;  ", "1 2 3", "(1 2) 3", "1 , 2 3", "pi", "e",
    "abs(-2)", "abs(2)", "abs(-0)", "abs(-(10^400))", "nCp(5,2)", "nAp(5,2)", "nCp(5,5)", "nCp(5,0)", "nAp(5,0)",
    "nAp(5,5)", "nCp(0,0)", "nCp(-0,0)", "deg(pi)", "rad(180)", "rad(90)", "rad(30)", "deg(1)", "Acos(-1)",
    "Acos(1)", "Asin(1)", "Asin(-0)", "Atan(1)", "Atan(-1)", "Atan(-0)", "cos(180\xB0)", "cos(0)", "sin(0)",
    "sin(-0)", "tan(0)", "cosh(0)", "sinh(0)", "tanh(0)", "sinh(1000)", "cosh(-1000)", "exp(0)", "exp(1000)",
    "exp(-1000)", "ln(1)", "ln(0)", "log(0)", "log(-0)", "log(100)", "logn(8,2)", "logn(8,1)", "logn(0,2)",
    "logn(1,1)", "sqrt(4)", "sqrt(-0)", "sqrt(0)", "sqrtn(16,4)", "sqrtn(16,2)", "sqrtn(16,1)", "sqrtn(0,3)",
    "sqrtn(10^400,2)", "Acos((-8)^0.5)", "ln((-8)^0.5)", "logn(8,(-8)^0.5)", "abs((-8)^0.5)", "deg((-8)^0.5)",
    "nCp(52,5)", "nCp(49,6)", "nCp(1000,2)", "nCp(171,1)", "nAp(200,2)", "nCp(10^15,10)", "nCp(1000,500)",
    "nCp(2000,1000)", "nCp(7,0)", "nAp(7,0)", "nCp(7,7)", "nAp(7,7)", "nCp(10^300,0)", "nAp(10^300,0)",
    "nCp(10^300,10^300)", "nAp(170,170)", "nAp(170,169)", "nCp(170,85)", "nCp(171,85)", "nCp(171,170)",
    "nAp(171,167)", "nAp(171,168)", "nAp(171,171)", "nCp(10^15,2)", "nCp(10^15,10^15-3)", "nAp(10^15,20)",
    "nAp(10^15,21)", "nCp(10^15,400)", "nCp(1029,514)", "nCp(1030,499)", "nCp(1030,500)", "nCp(1030,515)",
    "nCp(1030,530)", "nCp(1030,531)", "nCp(57,25)", "nCp(64,27)", "nCp(60,25)", "nCp(62,31)", "nAp(23,19)",
    "nAp(24,19)", "nCp(188,12)", "nCp(988,8)", "nCp(2^53+2,2^53)", "nCp(2^64,2)", "nCp(2^64,16)", "nCp(2^64,17)",
    "nAp(2^64,15)", "nAp(2^70,14)", "nCp(10^20,5)", "nCp(10^100,3)", "nAp(10^154,2)", "nCp(10^154,2)",
    "nCp(10^155,2)", "nCp(10^308,1)", "nCp(10^308,2)", "nCp(10^308,10^308-1)", "nCp(10^308,170)", "nCp(10^400,0)",
    "nAp(10^400,0)", "nCp(10^400,5)", "nAp(10^400,7)", "nCp(10^400,10^400)", "nAp(10^400,10^400)", "nCp(2,5)",
    "nCp(-1,2)", "nCp(5,-1)", "nCp(5.5,2)", "nCp(5,2.5)", "nCp(-1,-1)", "nCp(-1.5,9)", "nCp(1.5,-1)",
    "nCp(1.5,2.5)", "nCp(2,2.5)", "nCp(2.5,5)", "nCp((-8)^0.5,2)", "nCp(5,(-8)^0.5)", "nCp(3,10^400)",
    "nCp(-(10^400),1)", "nCp(10^400,-1)", "nCp(10^400,2.5)", "nCp(10^400,(-8)^0.5)", "nAp(2,5)", "nAp(-1,2)",
    "nAp(5,-1)", "nAp(5.5,2)", "nAp(5,1.5)", "nAp(-1,-1)", "nAp(1.5,-1)", "nAp(2,2.5)", "nAp((-8)^0.5,1)",
    "nAp(3,10^400)", "nAp(-(10^400),-1)", "Acos(1.5)", "Acos(-1.5)", "Asin(-2)", "Asin(2)", "Atan(2)", "Atan(-2)",
    "Atan(10^400)", "ln(-1)", "log(-1)", "ln(-(10^400))", "logn(8,0)", "logn(8,-0)", "logn(-8,0)", "logn(8,-2)",
    "logn(-8,-2)", "sqrt(-4)", "sqrt(-4", "sqrtn(-8,3)", "sqrtn(16,0)", "sqrtn(16,-2)", "sqrtn(16,2.5)",
    "sqrtn(-8,2.5)", "sqrtn(16,-2.5)", "sqrtn(16,(-8)^0.5)", "sum(1,2,3,4)", "product(1,2,3,4)", "sum(1,2,3,4,5)",
    "sum(1,2,3)", "product(1)", "sum(y,2,3,4)", "sum(1,2,3,1/0)", "product(1,2,3,4", "E", "y", "y+1", "Pi", "x=y+1",
    "pi=3", "e=1", "x=pi=3", "sin=2", "sin+1", "sin", "sin 0", "Ans", "2*abs", "Sin(0)", "foo(2)", "y(2)", "x(2)",
    "pi(2)", "e (2)", "sin(1,2)", "logn(8)", "logn(8,2,1)", "logn(8,0,1)", "nCp(5 2)", "sin(0", "sin(0 1",
    "logn(8,2", "sin(0]", "sin()", "logn(2,)", "abs(,)", "1+x(", "(q=1)+q(2)", "sqr(4)", "sqrtnn(1)", "Abs(1)",
    "SUM(1,2,3,4)", "log10(2)", "products(1)", "productproduct(1)", "absx", "lo", "Ans=1", "sum", "Undefined_9+1",
    "x_1(2)", "Acos+1", "e=3", "x=3", "x=3+4", "2*x=3", "x=y=2", "x=(y=3)*2", "sin(x=0)+x", "(a=1)+(b=2)+a*b",
    "_=1", "x=2x", "abs(x=-2)*x", "nCp(n=5,p=2)+n+p", "E=1", "PI=1", "x=-0", "1.25*4", "0^0", "\t\r\n\v\f ", "12 ",
    "5", "123", "0.125+", "007", "_", "x_1", "x_1 ", "1abc", "AbC9(", "a;b", "\t1\r\n", "-5", "!%()*+,-/=^\xB0",
    "  pi  *  2  ", "#", "+$", "\xA0", "1 \x7F", "\x01", "\xE9t\xE9", "+1.2.3", "x .5.", "2x#", "(1)(2", "(-8)^0.5",
    "(-8)^0.5+1", "1/((-8)^0.5)", "((-8)^0.5)%2", "2%((-8)^0.5)", "(10^400)-(10^400)", "0^((-8)^0.5)",
};
// clang-format on

TEST(ReadBack, TableExpressions)
{
    // One const engine serves the whole table. Rows that assign, such as x=10/4/5, change only the
    // copies made by ExpectReadsBack, so the order of the rows does not matter.
    const COrvaneParser engine = MakeEngine();
    // Counts the expressions that had a value; the bool returned for each adds 1 or 0.
    int iValues = 0;
    for (const char* psz : kTableExpressions)
        iValues += ExpectReadsBack(engine, psz);
    // Most of them have a value, so the comparison is not only of errors.
    EXPECT_GT(iValues, static_cast<int>(std::size(kTableExpressions)) / 2);
}

// Ties the two uses of the table together: each reading written there by hand must also evaluate
// to what its expression gives. EXPECT_TRUE demands a value, so a row that raises an error fails
// here.
TEST(ReadBack, ReadingExamples)
{
    const COrvaneParser engine = MakeEngine();
    for (const SReadingCase& c : kReadings)
        EXPECT_TRUE(ExpectReadsBack(engine, c.pszExpression)) << Printable(c.pszExpression);
}

// Operands of any length are put in parentheses alike, each '(' at its
// operand's start, however many open there.
TEST(Reading, LongOperands)
{
    // Both strings grow together, one as typed and one as read. After 40 rounds they hold 41 ones,
    // 81 characters typed and 161 read, so a '(' has to go in far before the point where the need
    // for it becomes known.
    std::string strSum = "1", strSumRead = "1";
    for (int i = 0; i < 40; ++i)
    {
        strSum += "+1";
        strSumRead += " + 1";
    }
    const std::string s = strSum, r = strSumRead;
    // The cases vary how many parentheses open at one spot. In (s)*(s)+1 the first operand gets
    // its own pair and the product another, so the reading starts with two; the case that begins
    // with ((s)*2+1) starts with three.
    const std::pair<std::string, std::string> cases[] = {
        {"-(" + s + ")", "-(" + r + ")"},
        {"--(" + s + ")", "-(-(" + r + "))"},
        {"2^(" + s + ")^3", "2 ^ ((" + r + ") ^ 3)"},
        {"(" + s + ")^(" + s + ")%2", "(" + r + ") ^ ((" + r + ") % 2)"},
        {"(" + s + ")*(" + s + ")+1", "((" + r + ") * (" + r + ")) + 1"},
        {"((" + s + ")*2+1)*(-(" + s + "))\xB0", "(((" + r + ") * 2) + 1) * (-(" + r + "))\xB0"},
        {"x=(" + s + ")*(y=" + s + ")", "x = (" + r + ") * (y = " + r + ")"},
        {"1-(2-(" + s + ")*(3-(4-(" + s + "))))", "1 - (2 - ((" + r + ") * (3 - (4 - (" + r + ")))))"},
    };
    for (const auto& [expression, reading] : cases)
    {
        // A new engine for each case, then used for both checks. That works because Read leaves it
        // unchanged, even for the case that assigns x and y.
        COrvaneParser parser = MakeEngine();
        const SRead read = Read(parser, expression);
        EXPECT_FALSE(read.bThrown) << expression << ": " << read.strMessage;
        EXPECT_EQ(read.strReading, reading) << expression;
        EXPECT_TRUE(ExpectReadsBack(parser, expression)) << expression;
    }
}

// ---- Generated expressions

TEST(ReadBack, GeneratedExpressions)
{
    const int kCount = 100000;
    const COrvaneParser engine = MakeEngine();
    // The fixed seed gives the same expressions on each run, so a failure can be repeated.
    OrvaneTest::CExpressionGenerator generator(20260101);
    int iValues = 0;
    // Stops at the first failing expression. One defect could otherwise fail thousands of times
    // and bury the shortest way to it.
    for (int i = 0; i < kCount && !HasFailure(); ++i)
        iValues += ExpectReadsBack(engine, generator.Next());
    // Guards against a generator that yields mostly errors, which would leave few readings
    // compared. After an early stop this check may fail too, and then says nothing new.
    EXPECT_GT(iValues, kCount / 2);
}

// ---- Deep and long input

struct SNestedReading
{
    const char* pszLabel;
    // Called with depths from 1 to kMaxDepth + 1, so it must be right for a single level as well.
    std::function<std::string(int)> build;   // the form nested the given number of levels
    // Called with depths of 1 and more, which is what allows n - 1 repeats in some of the forms.
    std::function<std::string(int)> reading; // and its reading
    // The deepest form whose reading nests no deeper than the limit: each
    // assignment that is an operand gains a level, its parentheses.
    int iReadBackDepth = kMaxDepth;
};

// Prints the label instead of the expression, which at full depth would be thousands of characters
// long.
std::ostream& operator<<(std::ostream& os, const SNestedReading& c)
{
    return os << c.pszLabel;
}

class NestedReadingTest : public ::testing::TestWithParam<SNestedReading>
{
};

// 1,000 levels are read; the level beyond fails as Evaluate fails.
TEST_P(NestedReadingTest, ThousandLevelsAndTheNextRaisesAsEvaluate)
{
    // A small stack makes the depth limit meaningful: the engine has to reach kMaxDepth within
    // little stack space. An ASSERT inside the lambda leaves just the lambda.
    RunOnSmallStack(
        [&]
        {
            const SNestedReading& c = GetParam();
            COrvaneParser engine = MakeEngine();
            // Depths 1 and 2 check the shape of the reading where a mistake is easy to see;
            // kMaxDepth then checks that nothing changes at the limit.
            for (int depth : {1, 2, kMaxDepth})
            {
                const SRead read = Read(engine, c.build(depth));
                ASSERT_FALSE(read.bThrown) << depth << " levels: " << read.iNumber << ", " << read.strMessage;
                EXPECT_EQ(read.strReading, c.reading(depth)) << depth << " levels";
            }
            for (int depth : {1, 2, c.iReadBackDepth})
                EXPECT_TRUE(ExpectReadsBack(engine, c.build(depth))) << depth << " levels";
            const std::string tooDeep = c.build(kMaxDepth + 1);
            const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(engine, tooDeep);
            ASSERT_TRUE(failure.bThrown);
            // Names the expected error, because any other failure, such as a malformed form from
            // build, would also satisfy the comparisons that follow.
            EXPECT_EQ(failure.iNumber, COrvaneParserException::ERR_EXPRESSION_TOO_DEEP);
            const SRead read = Read(engine, tooDeep);
            EXPECT_TRUE(read.bThrown);
            EXPECT_EQ(read.iNumber, failure.iNumber);
            EXPECT_EQ(read.lPos, failure.lPos);
            EXPECT_EQ(read.strReading, "");
        });
}

// Where the innermost parentheses hold a lone number they vanish, so the reading has one pair
// fewer: two levels of Sums, 1+(1+(1)), read as 1 + (1 + 1). Calls keep all their parentheses, as
// these belong to the call. Assignments nest without any.
const SNestedReading kNestedReadings[] = {
    {"Parentheses", [](int n) { return Repeat("(", n) + "1" + Repeat(")", n); }, [](int) { return "1"; }},
    {"Sums", [](int n) { return Repeat("1+(", n) + "1" + Repeat(")", n); },
     [](int n) { return Repeat("1 + (", n - 1) + "1 + 1" + Repeat(")", n - 1); }},
    {"Signs", [](int n) { return Repeat("-(", n) + "1" + Repeat(")", n); },
     [](int n) { return Repeat("-(", n - 1) + "-1" + Repeat(")", n - 1); }},
    {"Calls", [](int n) { return Repeat("abs(", n) + "-1" + Repeat(")", n); },
     [](int n) { return Repeat("abs(", n) + "-1" + Repeat(")", n); }},
    {"SecondArguments", [](int n) { return Repeat("nCp(1,", n) + "1" + Repeat(")", n); },
     [](int n) { return Repeat("nCp(1, ", n) + "1" + Repeat(")", n); }},
    {"Assignments", [](int n) { return Repeat("x=", n) + "1"; },
     [](int n) { return Repeat("x = ", n) + "1"; }},
    {"AssignedProducts", [](int n) { return Repeat("2*x=", n) + "1"; },
     [](int n) { return Repeat("2 * (x = ", n) + "1" + Repeat(")", n); }, kMaxDepth / 2},
};
// The label becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Levels, NestedReadingTest, ::testing::ValuesIn(kNestedReadings),
                         [](const ::testing::TestParamInfo<SNestedReading>& info)
                         { return info.param.pszLabel; });

struct SChainReading
{
    const char* pszLabel;
    // A function, not a string, so that the text of a million operators is built when its test
    // runs and not for the whole table at program start.
    std::function<std::string()> build;
    // Counting the closing parentheses takes care. Two rounds of RemaindersAndPowers, 9%5^1%5^1,
    // have four operators and read as 9 % (5 ^ (1 % (5 ^ 1))), with three pairs. A million
    // operators thus need a million less one.
    std::function<std::string()> reading;
};

std::ostream& operator<<(std::ostream& os, const SChainReading& c)
{
    return os << c.pszLabel;
}

class ChainReadingTest : public ::testing::TestWithParam<SChainReading>
{
};

// A chain of a million operators is read as it is evaluated, without
// recursion; its value is Evaluate's.
TEST_P(ChainReadingTest, MillionOperators)
{
    // Recursion once per operator would exhaust this stack, so passing shows that chains are
    // handled by a loop or on the heap.
    RunOnSmallStack(
        [&]
        {
            COrvaneParser engine = MakeEngine();
            const std::string expression = GetParam().build();
            // ExpectReadsBack is not used here: the reading of Powers opens almost a million
            // parentheses, far beyond kMaxDepth, and evaluating it would raise the too-deep error.
            const SRead read = Read(engine, expression);
            ASSERT_FALSE(read.bThrown) << read.iNumber << ", " << read.strMessage;
            // Compared inside EXPECT_TRUE so that a failure shows what Printable makes of the
            // strings and not their raw values. The expected text is built a second time only on
            // failure.
            EXPECT_TRUE(read.strReading == GetParam().reading())
                << Printable(read.strReading) << ", expected " << Printable(GetParam().reading());
            // The same engine can be used again, since Read left it without effects. SameDouble
            // also covers chains whose value overflows to infinity.
            EXPECT_TRUE(SameDouble(read.dValue, engine.Evaluate(expression)));
        });
}

// The right operand of a right-grouping operator is parenthesised, so the
// reading of a long chain nests as deep as the chain is long.
const SChainReading kChainReadings[] = {
    {"Sum", [] { return "1" + Repeat("+1", kMillion); }, [] { return "1" + Repeat(" + 1", kMillion); }},
    {"SignedTerms", [] { return "1" + Repeat("+-1", kMillion); },
     [] { return "1" + Repeat(" + (-1)", kMillion); }},
    {"Products", [] { return "2" + Repeat("*1", kMillion) + "/2"; },
     [] { return "2" + Repeat(" * 1", kMillion) + " / 2"; }},
    {"ProductsInASum", [] { return "1" + Repeat("+2*3", kMillion / 2); },
     [] { return "1" + Repeat(" + (2 * 3)", kMillion / 2); }},
    {"Powers", [] { return "2" + Repeat("^1", kMillion); },
     [] { return "2" + Repeat(" ^ (1", kMillion - 1) + " ^ 1" + Repeat(")", kMillion - 1); }},
    {"RemaindersAndPowers", [] { return "9" + Repeat("%5^1", kMillion / 2); },
     [] { return "9" + Repeat(" % (5 ^ (1", kMillion / 2 - 1) + " % (5 ^ 1" + Repeat(")", kMillion - 1); }},
    {"Signs", [] { return Repeat("-", kMillion) + "1"; },
     [] { return Repeat("-(", kMillion - 1) + "-1" + Repeat(")", kMillion - 1); }},
    {"Factorials", [] { return "1" + Repeat("!", kMillion); }, [] { return "1" + Repeat("!", kMillion); }},
    {"Degrees", [] { return "0" + Repeat("\xB0", kMillion); }, [] { return "0" + Repeat("\xB0", kMillion); }},
    {"PassedOverNumbers", [] { return "5" + Repeat(" 7", kMillion); }, [] { return std::string("5"); }},
    {"SequentialGroups", [] { return Repeat("(1+1)*", kMillion / 4) + "1"; },
     [] { return Repeat("(1 + 1) * ", kMillion / 4) + "1"; }},
};
INSTANTIATE_TEST_SUITE_P(Chains, ChainReadingTest, ::testing::ValuesIn(kChainReadings),
                         [](const ::testing::TestParamInfo<SChainReading>& info)
                         { return info.param.pszLabel; });

} // namespace
