// The Calculate command: the result line for values, the warning and every
// error family, the selection it leaves, and the two text operations.
#include "CalculatorFixture.h"

#include <OrvaneParser/OrvaneParserExceptions.h>

#include <cmath>
#include <limits>

namespace
{
struct SValueCase
{
    const char* pszExpression;
    const char* pszResult;
};

// Runs the rows through a real window: the expression is typed key by key, Enter is pressed, and
// the controls are read back.
class CalculateValue : public CalculatorWindow, public ::testing::WithParamInterface<SValueCase>
{
};

TEST_P(CalculateValue, ShowsTheGroupedValueTextAndSelectsTheWholeExpression)
{
    const QString strExpression = GetParam().pszExpression;
    Calculate(strExpression);
    EXPECT_EQ(Text(Result()), GetParam().pszResult);
    EXPECT_EQ(Text(Expression()), strExpression);
    // The range covers the text as typed, blanks included: " 2 + 3 " must stay unchanged and be
    // selected from 0 to 7.
    EXPECT_EQ(Selection(), std::make_pair(0, static_cast<int>(strExpression.size())));
    EXPECT_EQ(Expression()->selectedText(), strExpression);
    // Focus has to stay in the line, so that the next typing replaces the selected expression.
    EXPECT_TRUE(Expression()->hasFocus());
}

// Values are written with eight decimals, then trimmed and grouped: 2 becomes 2.00000000 and then
// "2.", with the point kept. 0.000000004 rounds to 0.00000000, so the line adds a warning with the
// real value; the negative row keeps its sign. A result with a warning still counts as a value, so
// those rows also expect the whole line selected.
INSTANTIATE_TEST_SUITE_P(
    Values, CalculateValue,
    ::testing::Values(SValueCase{"2", "2."}, SValueCase{"1/3", "0.33333333"},
                      SValueCase{"1234567.5", "1 234 567.5"}, SValueCase{"2^40", "1 099 511 627 776."},
                      SValueCase{"2.5", "2.5"}, SValueCase{"100", "100."}, SValueCase{"-123", "-123."},
                      SValueCase{"-123456", "-123 456."}, SValueCase{"12345678.125", "12 345 678.125"},
                      SValueCase{"0.000000004", "0. ; Warning: the value 4e-09 is shown as 0"},
                      SValueCase{"-0.000000004", "-0. ; Warning: the value -4e-09 is shown as 0"},
                      SValueCase{"1000", "1 000."}, SValueCase{"0^0", "1. ; Warning: 0^0 replaced by 1"},
                      SValueCase{" 2 + 3 ", "5."}));

TEST_F(CalculatorWindow, VeryLargeValuesShowAllTheirDigitsGroupedByThrees)
{
    Calculate("10^100");
    const QString strResult = Text(Result());
    // An exponent would mean the value was shortened instead of written out in full.
    EXPECT_FALSE(strResult.contains('e'));
    ASSERT_TRUE(strResult.endsWith('.'));
    // The closing point is cut off first; otherwise it would count as a fourth character of the
    // last group.
    const QStringList lstGroups = strResult.chopped(1).split(' ');
    EXPECT_EQ(lstGroups.size(), 34); // 101 digits: 2 then 33 groups of 3
    EXPECT_EQ(lstGroups.first(), "10");
    for (int i = 1; i < lstGroups.size(); ++i)
        EXPECT_EQ(lstGroups.at(i).size(), 3);
    // The panels show the same digits without blanks.
    CString strLine;
    // Row 0 is this answer, as the fixture opens a new window for each test and nothing else was
    // calculated. Its text keeps the final point, so removing the blanks from the result line is
    // enough to compare them.
    List(IDC_LIST_ANSWERS)->GetText(0, strLine);
    EXPECT_EQ(strLine.ToUnicode(), QString(strResult).remove(' '));
}

// Each error family shows in its own words, with the caret (and no
// selection) where the engine detected the error.
struct SErrorCase
{
    const char* pszExpression;
    const char* pszResult;
    long lPosition;
};

class CalculateError : public CalculatorWindow, public ::testing::WithParamInterface<SErrorCase>
{
};

// Evaluates in a fresh parser, with no earlier answers or variables, and returns the position
// carried by the engine's exception. It returns -1 when the expression evaluates without an error.
long EnginePosition(const char* pszExpression)
{
    COrvaneParser parser;
    try
    {
        parser.Evaluate(pszExpression);
    }
    catch (COrvaneParserException& e)
    {
        return e.GetErrorPos();
    }
    return -1;
}

TEST_P(CalculateError, ShowsTheFamilyMessageAndPutsTheCaretAtTheErrorPosition)
{
    const SErrorCase& c = GetParam();
    // Pins the engine's position before the window is involved, so a failure here points to the
    // parser and a later one to the dialog. It matters most for the rows with a literal position,
    // such as 3 for "pi=3", just after the equals sign.
    ASSERT_EQ(EnginePosition(c.pszExpression), c.lPosition);
    Calculate(c.pszExpression);
    EXPECT_EQ(Text(Result()), c.pszResult);
    EXPECT_EQ(Text(Expression()), c.pszExpression);
    EXPECT_FALSE(Expression()->hasSelectedText());
    const int nLength = static_cast<int>(std::strlen(c.pszExpression));
    // The caret cannot stand beyond the text, so a position past the end is expected at the end:
    // position 5 in a line of four characters gives caret 4.
    const int nCaret = static_cast<int>(std::min<long>(c.lPosition, nLength));
    EXPECT_EQ(Selection(), std::make_pair(nCaret, nCaret));
    EXPECT_TRUE(Expression()->hasFocus());
    // A failed evaluation must not enter the history, which starts empty in each test.
    EXPECT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 0);
}

// The empty expression types nothing and just presses Enter, which must report an error rather
// than be ignored. "Ans(1)" fails because a new window has no answers yet.
INSTANTIATE_TEST_SUITE_P(
    Families, CalculateError,
    ::testing::Values(SErrorCase{"", "Syntax error 1004 : Mathematic expression expected", 0},
                      SErrorCase{"2+(3", "Syntax error 1003 : ')' expected", EnginePosition("2+(3")},
                      SErrorCase{"1/0", "Mathematic error 2001 : Division by 0", EnginePosition("1/0")},
                      SErrorCase{"(-1)!",
                                 "Mathematic error 2005 : A factorial is defined for positive integers",
                                 EnginePosition("(-1)!")},
                      SErrorCase{"logn(8)", "Parameter error 4001 : Too few parameters. ',' expected",
                                 EnginePosition("logn(8)")},
                      SErrorCase{"pi=3", "Variable error 5001 : Cannot assign a constant ('pi')", 3},
                      SErrorCase{"sum(1, 1, 1, 2)",
                                 "Parser error 9001 : Warning: Function not supported yet ('sum')",
                                 EnginePosition("sum(1, 1, 1, 2)")},
                      SErrorCase{"Ans(1)", "Domain error 6001 : The answer requested was not found",
                                 EnginePosition("Ans(1)")}));

// Families whose messages carry the name or character: the text is the
// engine's own message, filled into the family's format.
struct SMessageCase
{
    const char* pszExpression;
    const char* pszFormat;
};

class CalculateMessage : public CalculatorWindow, public ::testing::WithParamInterface<SMessageCase>
{
};

// The expected text is built from a separate parser's exception instead of being spelled out, so
// the test checks how the dialog combines prefix, number and message, and stays valid if the
// engine's wording changes.
TEST_P(CalculateMessage, FillsTheFamilyFormatWithTheEnginesNumberAndMessage)
{
    COrvaneParser parser;
    // Zero stands for "no exception caught"; the assertion after the handler stops a row whose
    // expression unexpectedly evaluates.
    int nNumber = 0;
    std::string strMessage;
    long lPosition = -1;
    try
    {
        parser.Evaluate(GetParam().pszExpression);
    }
    catch (COrvaneParserException& e)
    {
        nNumber = e.GetExceptionNumber();
        strMessage = e.GetMessage();
        lPosition = e.GetErrorPos();
    }
    ASSERT_NE(nNumber, 0);
    CString strExpected;
    strExpected.Format(GetParam().pszFormat, nNumber, strMessage.c_str());
    Calculate(GetParam().pszExpression);
    EXPECT_EQ(Text(Result()), strExpected.ToUnicode());
    EXPECT_EQ(Selection().first, lPosition);
}

// The names foo and y are unknown to a fresh parser, which is what makes these rows fail. The
// formats differ in the family word alone.
INSTANTIATE_TEST_SUITE_P(Families, CalculateMessage,
                         ::testing::Values(SMessageCase{"2#3", "Syntax error %d : %s"},
                                           SMessageCase{"foo(2)", "Function error %d : %s"},
                                           SMessageCase{"y+1", "Variable error %d : %s"},
                                           SMessageCase{"sum(1, 1, 1, 2)", "Parser error %d : %s"}));

TEST_F(CalculatorWindow, AfterAnErrorTheNextValueSelectsAllAgain)
{
    Calculate("1/0");
    ASSERT_FALSE(Expression()->hasSelectedText());
    // Edits with single keys because Calculate would insert a whole expression at the caret, as
    // nothing is selected after an error. End and Backspace turn "1/0" into "1/", and typing 4
    // gives "1/4", hence 0.25.
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Type("4");
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(Result()), "0.25");
    EXPECT_EQ(Expression()->selectedText(), "1/4");
}

// Input and expected output of a pure text operation, shared by the trimming and grouping suites;
// neither needs a window.
struct STextCase
{
    const char* pszIn;
    const char* pszOut;
};

class TrimTrailingZeros : public ::testing::TestWithParam<STextCase>
{
};

TEST_P(TrimTrailingZeros, CutsZerosAfterThePointOnly)
{
    EXPECT_EQ(CCalculatorDlg::TrimTrailingZeros(GetParam().pszIn), CString(GetParam().pszOut));
}

// Without a point nothing may be cut, or "1000" would become "1". With one, the zeros go but the
// point stays: "100.00000000" gives "100.". Empty text and the words for non-finite values come
// back unchanged.
INSTANTIATE_TEST_SUITE_P(Texts, TrimTrailingZeros,
                         ::testing::Values(STextCase{"2.50000000", "2.5"}, STextCase{"2.00000000", "2."},
                                           STextCase{"100.00000000", "100."}, STextCase{"-0.00000000", "-0."},
                                           STextCase{"1000", "1000"}, STextCase{"", ""},
                                           STextCase{"0.12345678", "0.12345678"}, STextCase{"inf", "inf"},
                                           STextCase{"-nan", "-nan"}));

class GroupThousands : public ::testing::TestWithParam<STextCase>
{
};

TEST_P(GroupThousands, GroupsTheIntegerDigitsByThrees)
{
    EXPECT_EQ(CCalculatorDlg::GroupThousands(GetParam().pszIn), CString(GetParam().pszOut));
}

// Groups are counted from the units digit leftwards, and the sign is not a digit: "-123456."
// becomes "-123 456." while "-123." gets no blank after the minus. Digits after the point stay
// together, as in "0.12345678", and texts without digits are left alone.
INSTANTIATE_TEST_SUITE_P(
    Texts, GroupThousands,
    ::testing::Values(STextCase{"1234567.5", "1 234 567.5"}, STextCase{"123.", "123."},
                      STextCase{"1234.", "1 234."}, STextCase{"12345678.125", "12 345 678.125"},
                      STextCase{"1000", "1 000"}, STextCase{"", ""}, STextCase{"-123.", "-123."},
                      STextCase{"-123456.", "-123 456."}, STextCase{"-1234.5", "-1 234.5"},
                      STextCase{"0.12345678", "0.12345678"}, STextCase{"inf", "inf"},
                      STextCase{"-inf", "-inf"}, STextCase{"nan", "nan"}, STextCase{"-nan", "-nan"}));

// Checks the formatter the panels share, including values that have no decimals to trim.
TEST(ValueText, InfinitiesAndNotANumberPassAsTheFormatterWritesThem)
{
    const double dInf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ValueText(dInf), CString("inf"));
    EXPECT_EQ(ValueText(-dInf), CString("-inf"));
    // Chains both steps on a text of a sign and three letters, which must not be split as if the
    // letters were digits.
    EXPECT_EQ(CCalculatorDlg::GroupThousands(ValueText(-dInf)), CString("-inf"));
    EXPECT_EQ(ValueText(std::nan("")), CString("nan"));
    EXPECT_EQ(ValueText(1.0 / 3.0), CString("0.33333333"));
    // Eight decimals give 0.12500000, and trimming leaves 0.125.
    EXPECT_EQ(ValueText(0.125), CString("0.125"));
}
} // namespace
