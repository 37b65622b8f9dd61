// The answers, variables and functions panels: refills, toggles, Erase
// buttons and double clicks.
#include "CalculatorFixture.h"

namespace
{
// Drives the calculator window with calculations, clicks and keys, then reads back the panels'
// lists, the expression and result lines and the focus. Answers and variables each have two
// parallel lists, of which a check button shows one at a time; the same row in both stands for the
// same entry. Answers run newest first, variables by name with the constants e and pi among them.
// Many expectations rest on Calculate leaving its whole expression selected, so that the next text
// typed or inserted replaces it.
TEST_F(CalculatorWindow, PanelsAreRefilledAfterEachCalculate)
{
    Calculate("2+3");
    Calculate("x=4");
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"4.", "5."}));
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWER_EXPRESSIONS)), QStringList({"x=4", "2+3"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"e", "pi", "x"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)), QStringList({"2.71828183", "3.14159265", "4."}));
    // Names in byte order: upper-case letters first.
    Calculate("Zeta=2^40");
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"Zeta", "e", "pi", "x"}));
    // Z (0x5A) sorts before e (0x65), so Zeta takes row 0 and its value has to move there too:
    // only the row ties a value to its name.
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)),
              QStringList({"1099511627776.", "2.71828183", "3.14159265", "4."}));
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)).first(), "1099511627776.");
}

TEST_F(CalculatorWindow, AnErrorAddsNoAnswerButShowsAVariableAssignedBeforeIt)
{
    Calculate("2+3");
    // The assignment in the brackets is done before the division fails, so y stays although the
    // calculation as a whole yields no answer.
    Calculate("(y=2)+1/0");
    EXPECT_EQ(Text(Result()), "Mathematic error 2001 : Division by 0");
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"5."}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"e", "pi", "y"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)), QStringList({"2.71828183", "3.14159265", "2."}));
}

TEST_F(CalculatorWindow, ManyAnswersAreAllListedNewestFirst)
{
    for (int i = 1; i <= 40; ++i)
        Calculate(QString::number(i));
    const QStringList lst = Lines(List(IDC_LIST_ANSWERS));
    ASSERT_EQ(lst.size(), 40);
    EXPECT_EQ(lst.first(), "40.");
    EXPECT_EQ(lst.last(), "1.");
    // A row far down the list is reached by scrolling, and is the answer
    // Ans returns for its line number.
    CListBox* pList = List(IDC_LIST_ANSWERS);
    pList->setFocus();
    Key(Qt::Key_End);
    EXPECT_EQ(pList->GetCurSel(), 39);
    // Above 0 only if the list has scrolled, which shows that row 39 lies beyond the first page.
    EXPECT_GT(pList->GetTopIndex(), 0);
    // Newest first, row 39 of 40 holds the oldest answer, that of the expression 1.
    DoubleClickRow(pList, 39);
    EXPECT_EQ(Text(Expression()), "1.");
}

struct SToggleCase
{
    // The check button that switches the panel between its two lists.
    int nToggle;
    // Shown while the toggle is unchecked.
    int nFirst;
    // Shown while the toggle is checked.
    int nSecond;
};

class ViewToggle : public CalculatorWindow, public ::testing::WithParamInterface<SToggleCase>
{
};

TEST_P(ViewToggle, SwitchesTheVisibleListAndKeepsItsStateThroughRefills)
{
    const SToggleCase& c = GetParam();
    // An assignment adds a line to both panels, one answer and one variable, so the same steps
    // serve either toggle.
    Calculate("x=1/3");
    Click(Button(c.nToggle));
    EXPECT_EQ(Button(c.nToggle)->GetCheck(), BST_CHECKED);
    EXPECT_FALSE(List(c.nFirst)->IsWindowVisible());
    EXPECT_TRUE(List(c.nSecond)->IsWindowVisible());
    EXPECT_TRUE(Expression()->hasFocus());

    Calculate("2");
    EXPECT_EQ(Button(c.nToggle)->GetCheck(), BST_CHECKED);
    EXPECT_TRUE(List(c.nSecond)->IsWindowVisible());
    // The hidden list is refilled along with the visible one: two answers in each, or three
    // variables (e, pi, x).
    EXPECT_EQ(List(c.nFirst)->GetCount(), List(c.nSecond)->GetCount());

    Click(Button(c.nToggle));
    EXPECT_EQ(Button(c.nToggle)->GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(List(c.nFirst)->IsWindowVisible());
    EXPECT_FALSE(List(c.nSecond)->IsWindowVisible());
    EXPECT_TRUE(Expression()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ViewToggle,
    ::testing::Values(SToggleCase{IDC_CHECK_ANSWERS_VIEW, IDC_LIST_ANSWERS, IDC_LIST_ANSWER_EXPRESSIONS},
                      SToggleCase{IDC_CHECK_VARIABLES_VIEW, IDC_LIST_VARIABLES, IDC_LIST_VARIABLE_VALUES}));

TEST_F(CalculatorWindow, EraseAnswersEmptiesBothListsAndTheHistory)
{
    Calculate("2+3");
    Calculate("1/3");
    // Stands for an expression not yet calculated, which erasing has to leave alone.
    Expression()->SetWindowText("7");
    Click(Button(IDC_BUTTON_ERASE_ANSWERS));
    EXPECT_EQ(List(IDC_LIST_ANSWERS)->GetCount(), 0);
    EXPECT_EQ(List(IDC_LIST_ANSWER_EXPRESSIONS)->GetCount(), 0);
    EXPECT_EQ(Text(Result()), "0.33333333");
    EXPECT_EQ(Text(Expression()), "7");
    EXPECT_TRUE(Expression()->hasFocus());
    Expression()->SetWindowText("");
    // Asks the engine itself: with any entry left in its history, Ans(1) would return the newest
    // one instead of failing.
    Calculate("Ans(1)");
    EXPECT_EQ(Text(Result()), "Domain error 6001 : The answer requested was not found");
}

TEST_F(CalculatorWindow, EraseVariablesKeepsOnlyTheConstants)
{
    Calculate("x=2");
    Calculate("y=3");
    Click(Button(IDC_BUTTON_ERASE_VARIABLES));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), QStringList({"e", "pi"}));
    EXPECT_EQ(Lines(List(IDC_LIST_VARIABLE_VALUES)), QStringList({"2.71828183", "3.14159265"}));
    // The answers that the two assignments gave outlive the variables themselves.
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWERS)), QStringList({"3.", "2."}));
    EXPECT_EQ(Text(Result()), "3.");
    EXPECT_TRUE(Expression()->hasFocus());
}

// A double click copies the line into the expression at the caret, or in
// place of the selection.
struct SDoubleClickCase
{
    int nList;
    int nToggle; // to show the list, or 0
    int nRow;
    // The line's expected text. It has to be ASCII, as its strlen is used as a number of caret
    // positions.
    const char* pszInserted;
};

class DoubleClick : public CalculatorWindow, public ::testing::WithParamInterface<SDoubleClickCase>
{
protected:
    // The rows in the cases count on these entries: answers 5. in row 0 and 0.33333333 in row 1,
    // variables e, pi and v in rows 0 to 2. The toggle comes last, so that the list to be
    // double-clicked is visible.
    void Prepare()
    {
        Calculate("v=1/3");
        Calculate("2+3");
        if (GetParam().nToggle)
            Click(Button(GetParam().nToggle));
    }
};

TEST_P(DoubleClick, InsertsAtTheCaret)
{
    const SDoubleClickCase& c = GetParam();
    Prepare();
    // The 2+3 from Prepare is still selected, so the first key replaces it.
    Type("1+");
    ASSERT_EQ(Text(Expression()), "1+");
    DoubleClickRow(List(c.nList), c.nRow);
    EXPECT_EQ(Text(Expression()), QString("1+") + c.pszInserted);
    // The caret ends up behind the inserted text with nothing selected: for Acos at 2 + 4 = 6.
    const int nEnd = 2 + static_cast<int>(std::strlen(c.pszInserted));
    EXPECT_EQ(Selection(), std::make_pair(nEnd, nEnd));
    EXPECT_TRUE(Expression()->hasFocus());
    // The insertion leaves no undo step, neither its own nor one for the typed text.
    EXPECT_FALSE(Expression()->CanUndo());
}

TEST_P(DoubleClick, ReplacesTheWholeExpressionRightAfterACalculate)
{
    const SDoubleClickCase& c = GetParam();
    Prepare();
    // Clicking the toggle in Prepare must not have dropped the selection, or the line would be
    // inserted instead of replacing the expression.
    ASSERT_TRUE(Expression()->hasSelectedText());
    DoubleClickRow(List(c.nList), c.nRow);
    EXPECT_EQ(Text(Expression()), c.pszInserted);
    EXPECT_TRUE(Expression()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DoubleClick,
    ::testing::Values(SDoubleClickCase{IDC_LIST_ANSWERS, 0, 1, "0.33333333"},
                      SDoubleClickCase{IDC_LIST_ANSWERS, 0, 0, "5."},
                      SDoubleClickCase{IDC_LIST_ANSWER_EXPRESSIONS, IDC_CHECK_ANSWERS_VIEW, 1, "v=1/3"},
                      SDoubleClickCase{IDC_LIST_VARIABLES, 0, 2, "v"},
                      SDoubleClickCase{IDC_LIST_VARIABLE_VALUES, IDC_CHECK_VARIABLES_VIEW, 2, "0.33333333"},
                      SDoubleClickCase{IDC_LIST_FUNCTIONS, 0, 1, "Acos"}));

TEST_F(CalculatorWindow, DoubleClickOnAnEmptyListInsertsNothing)
{
    Type("1+");
    // Nothing has been calculated, so there is no row 0 and the double click meets no line.
    DoubleClickRow(List(IDC_LIST_ANSWERS), 0);
    EXPECT_EQ(Text(Expression()), "1+");
}

TEST_F(CalculatorWindow, SelectionIsKeptWhileAPanelHasTheFocus)
{
    Calculate("2+3");
    ClickRow(List(IDC_LIST_FUNCTIONS), 0);
    EXPECT_TRUE(List(IDC_LIST_FUNCTIONS)->hasFocus());
    EXPECT_EQ(Expression()->selectedText(), "2+3");
    EXPECT_EQ(Selection(), std::make_pair(0, 3));
    // Back in the line, the next key replaces the whole expression.
    Expression()->SetFocus();
    Type("7");
    EXPECT_EQ(Text(Expression()), "7");
}

class ContinuationAfterAClick : public CalculatorWindow, public ::testing::WithParamInterface<int>
{
};

// An operator typed right after a calculation replaces the selected expression with Ans(1) and the
// operator. Clicking a button in between must not end that state.
TEST_P(ContinuationAfterAClick, TheNextOperatorStillContinuesFromTheAnswer)
{
    Calculate("2+3");
    Click(Button(GetParam()));
    EXPECT_TRUE(Expression()->hasFocus());
    Type("*");
    EXPECT_EQ(Text(Expression()), "Ans(1) * ");
}

// Erasing the answers is not among these buttons, as it removes the very answer that Ans(1) refers
// to.
INSTANTIATE_TEST_SUITE_P(Buttons, ContinuationAfterAClick,
                         ::testing::Values(IDC_CHECK_ANSWERS_VIEW, IDC_CHECK_VARIABLES_VIEW,
                                           IDC_BUTTON_ERASE_VARIABLES));
} // namespace
