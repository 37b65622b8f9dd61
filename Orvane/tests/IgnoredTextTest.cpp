// Input that an evaluation did not use is named on the result line, quoted
// from the line as typed; the value, the selection and the panels stay as
// they are without it.
#include "CalculatorFixture.h"

#include <utility>

namespace
{
struct SIgnoredCase
{
    const char* pszExpression; // UTF-8
    const char* pszResult;     // UTF-8
};

void PrintTo(const SIgnoredCase& c, std::ostream* pOut)
{
    *pOut << c.pszExpression;
}

class IgnoredText : public CalculatorWindow, public ::testing::WithParamInterface<SIgnoredCase>
{
};

TEST_P(IgnoredText, ResultLineNamesTheIgnoredText)
{
    const QString strExpression = QString::fromUtf8(GetParam().pszExpression);
    Calculate(strExpression);
    EXPECT_EQ(Result()->text(), QString::fromUtf8(GetParam().pszResult));
    // As after any value: the whole expression selected, the value listed
    // without the warnings.
    EXPECT_EQ(Expression()->text(), strExpression);
    EXPECT_EQ(Expression()->selectedText(), strExpression);
    ASSERT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 1);
    CString strValue;
    List(IDC_LIST_ANSWERS)->GetText(0, strValue);
    EXPECT_EQ(strValue.ToUnicode(), Result()->text().section(" ; ", 0, 0).remove(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Tails, IgnoredText,
    ::testing::Values(
        SIgnoredCase{"2,5", "2. ; Warning: text ignored (',5')"},
        SIgnoredCase{"176 366.71428571 2", "176 366.71428571 ; Warning: text ignored ('2')"},
        SIgnoredCase{"1234 567", "1 234. ; Warning: text ignored ('567')"},
        SIgnoredCase{"2 3 + 1", "3. ; Warning: text ignored ('3')"},
        SIgnoredCase{"0^0 x", "1. ; Warning: 0^0 replaced by 1 ; Warning: text ignored ('x')"},
        SIgnoredCase{"2e3e*1e300", "2 000. ; Warning: text ignored ('e*1e300')"},
        SIgnoredCase{"0x10", "0. ; Warning: text ignored ('x10')"},
        SIgnoredCase{"2+3)", "5. ; Warning: text ignored (')')"},
        SIgnoredCase{"12 34", "12. ; Warning: text ignored ('34')"},
        SIgnoredCase{"1\u202F000 00", "1 000. ; Warning: text ignored ('00')"},
        SIgnoredCase{"x=1; y=2", "1. ; Warning: text ignored ('y=2')"},
        SIgnoredCase{"1+2) and everything after it is ignored",
                     "3. ; Warning: text ignored (') and everything after i...')"},
        SIgnoredCase{"1+2) and everything after i",
                     "3. ; Warning: text ignored (') and everything after i')"},
        SIgnoredCase{"5 )  caf\u00e9  ", "5. ; Warning: text ignored (')  caf\u00e9')"},
        SIgnoredCase{"5 ) \U0001F600 \u4E2D", "5. ; Warning: text ignored (') \U0001F600 \u4E2D')"},
        SIgnoredCase{"1 ) \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                     "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                     "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
                     "1. ; Warning: text ignored (') \U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                     "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                     "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                     "\U0001F600...')"},
        SIgnoredCase{"0^0 ) \u00e9", "1. ; Warning: 0^0 replaced by 1 ; Warning: text ignored (') \u00e9')"},
        // Nothing is flagged when only blanks remain.
        SIgnoredCase{"2+3   ", "5."}, SIgnoredCase{"2+3;", "5."}, SIgnoredCase{"2+3;   ", "5."},
        SIgnoredCase{"0^0;  ", "1. ; Warning: 0^0 replaced by 1"}));

// A tab is a blank too, and a NUL ends the expression as ';' does; neither
// can be typed, so the line is set.
TEST_F(CalculatorWindow, BlanksAfterASemicolonOrANul)
{
    const std::pair<std::string, QString> arrCases[] = {
        {"7; \t ", "7."},
        {std::string("7\0 \t", 4), "7."},
        {std::string("7\0 x ", 5), "7. ; Warning: text ignored ('x')"}};
    for (const auto& [strLine, strResult] : arrCases)
    {
        SCOPED_TRACE(::testing::PrintToString(strLine));
        Expression()->SetWindowTextUtf8(strLine);
        Expression()->setFocus();
        Key(Qt::Key_Return);
        EXPECT_EQ(Result()->text(), strResult);
    }
}

// Only the assignment before the ';' is made.
TEST_F(CalculatorWindow, AnAssignmentWithAnIgnoredTailAssignsOnlyItsOwnVariable)
{
    Calculate("x=1; y=2");
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"e", "pi", "x"}));
}

// An error never names ignored text, though the same tail after a value
// would be named; the caret goes to the error as always.
struct SErrorCase
{
    const char* pszExpression;
    const char* pszResult;
    int nCaret;
};

void PrintTo(const SErrorCase& c, std::ostream* pOut)
{
    *pOut << c.pszExpression;
}

class IgnoredTextAfterError : public CalculatorWindow, public ::testing::WithParamInterface<SErrorCase>
{
};

TEST_P(IgnoredTextAfterError, ShowsOnlyTheError)
{
    const SErrorCase& c = GetParam();
    Calculate(QString::fromUtf8(c.pszExpression));
    EXPECT_EQ(Result()->text(), QString::fromUtf8(c.pszResult));
    EXPECT_FALSE(Expression()->hasSelectedText());
    EXPECT_EQ(Selection(), std::make_pair(c.nCaret, c.nCaret));
    EXPECT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Families, IgnoredTextAfterError,
    ::testing::Values(SErrorCase{"(1 2", "Syntax error 1003 : ')' expected", 4},
                      SErrorCase{"\u00e9 2", "Syntax error 1001 : Unexpected character '\u00e9'", 1},
                      SErrorCase{"1/0 2", "Mathematic error 2001 : Division by 0", 5},
                      SErrorCase{"foo(1) 2", "Function error 3001 : Unknown function called ('foo')", 4},
                      SErrorCase{"logn(8) 2", "Parameter error 4001 : Too few parameters. ',' expected", 7},
                      SErrorCase{"pi=3 4", "Variable error 5001 : Cannot assign a constant ('pi')", 3},
                      SErrorCase{"Ans(1) 2", "Domain error 6001 : The answer requested was not found", 6},
                      SErrorCase{"sum(1,1,1,2) 3",
                                 "Parser error 9001 : Warning: Function not supported yet ('sum')", 12}));
} // namespace
