// The expression line's aids: the continuation from the last answer and the
// assignment prompt, and when they must not act.
#include "CalculatorFixture.h"

#include <QClipboard>

namespace
{
class Continuation : public CalculatorWindow, public ::testing::WithParamInterface<char>
{
};

TEST_P(Continuation, AnOperatorTypedOverTheAnswerContinuesFromIt)
{
    // Calculate leaves the whole expression selected, so the operator typed next replaces it and
    // stands alone in the line, which is what triggers the aid.
    Calculate("2+3");
    ASSERT_EQ(Text(Result()), "5.");
    Type(QString(QChar(GetParam())));
    const QString strExpected = QString("Ans(1) ") + GetParam() + ' ';
    EXPECT_EQ(Text(Expression()), strExpected);
    // "Ans(1) " has 7 characters; the operator and a space make 9. Equal ends mean a caret behind
    // the text with nothing selected.
    EXPECT_EQ(Selection(), std::make_pair(9, 9));
    EXPECT_EQ(Text(Result()), "5.");
}

INSTANTIATE_TEST_SUITE_P(Operators, Continuation, ::testing::Values('!', '%', '*', '+', '-', '/', '^'));

TEST_F(CalculatorWindow, ContinuationThenADigitAndEnterWorksOnTheAnswer)
{
    Calculate("2+3");
    // The "*" turns the line into "Ans(1) * " and the "2" lands at its end, so Enter calculates 5
    // * 2.
    Type("*2");
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(Expression()), "Ans(1) * 2");
    EXPECT_EQ(Text(Result()), "10.");
}

TEST_F(CalculatorWindow, EqualsPromptsForTheVariableName)
{
    Calculate("2+3");
    Type("=");
    EXPECT_EQ(Text(Expression()), " = ");
    // The caret waits in front of " = ", so that the "x" typed next becomes the name on the left.
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
    EXPECT_EQ(Text(Result()), "Warning : Please select a variable to assign before");
    Type("x");
    EXPECT_EQ(Text(Expression()), "x = ");
    // Nothing stands to the right of the equals sign yet, hence error 1004.
    Key(Qt::Key_Return);
    EXPECT_EQ(Text(Result()), "Syntax error 1004 : Mathematic expression expected");
}

// Characters that never act, and operators without an answer to continue.
struct SInertCase
{
    bool bWithAnswer;
    const char* pszTyped;
};

class InertCharacter : public CalculatorWindow, public ::testing::WithParamInterface<SInertCase>
{
};

TEST_P(InertCharacter, LeavesTheLineAlone)
{
    // Without this calculation there is no last answer, and even a lone operator has to stay as
    // typed.
    if (GetParam().bWithAnswer)
        Calculate("2+3");
    const QString strResult = Text(Result());
    // The degree sign is written as its two UTF-8 bytes, so the text has to be decoded as UTF-8 on
    // both sides.
    Type(QString::fromUtf8(GetParam().pszTyped));
    EXPECT_EQ(Text(Expression()), QString::fromUtf8(GetParam().pszTyped));
    EXPECT_EQ(Text(Result()), strResult);
}

INSTANTIATE_TEST_SUITE_P(Characters, InertCharacter,
                         ::testing::Values(SInertCase{false, "+"}, SInertCase{false, "="},
                                           SInertCase{false, "*"}, SInertCase{true, "("},
                                           SInertCase{true, "2"}, SInertCase{true, "a"},
                                           SInertCase{true, " "}, SInertCase{true, "."},
                                           SInertCase{true, ","}, SInertCase{true, ")"},
                                           SInertCase{true, "\xC2\xB0"}, SInertCase{true, "2+"}));

TEST_F(CalculatorWindow, DeletingDownToOneOperatorContinuesToo)
{
    Calculate("2+3");
    Type("5");
    Key(Qt::Key_Home);
    // "+" goes in front of the "5", so the line is "+5" and not a lone operator. Deleting the "5"
    // leaves "+", which then continues: the resulting text counts, not the key pressed.
    Type("+");
    ASSERT_EQ(Text(Expression()), "+5");
    Key(Qt::Key_Delete);
    EXPECT_EQ(Text(Expression()), "Ans(1) + ");
}

TEST_F(CalculatorWindow, PastingOneMinusIntoTheEmptyLineContinues)
{
    Calculate("2+3");
    // The expression is still selected after Calculate, so one Delete empties the line.
    Key(Qt::Key_Delete);
    ASSERT_EQ(Text(Expression()), "");
    QApplication::clipboard()->setText("-");
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text(Expression()), "Ans(1) - ");
    EXPECT_EQ(Selection(), std::make_pair(9, 9));
}

TEST_F(CalculatorWindow, DoubleClickingAnOperatorLikeValueIntoTheEmptyLineDoesNotContinue)
{
    // A panel line is never a single operator, so an insertion into the
    // empty line reaches the aid but never triggers it.
    Calculate("2+3");
    Key(Qt::Key_Delete);
    DoubleClickRow(List(IDC_LIST_ANSWERS), 0);
    EXPECT_EQ(Text(Expression()), "5.");
}

TEST_F(CalculatorWindow, ChangeNotificationFollowsTextChangesOnly)
{
    int nChanges = 0;
    QObject::connect(Expression(), &QLineEdit::textChanged, [&] { ++nChanges; });
    Type("12");
    // One change for each character typed: "1", then "12". The caret moves and selections below
    // must add none.
    EXPECT_EQ(nChanges, 2);
    Key(Qt::Key_Left);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Expression()->SetSel(0, -1);
    EXPECT_EQ(nChanges, 2);
}
} // namespace
