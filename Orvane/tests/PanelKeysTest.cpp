// The panels without a mouse and with long lines: Space on a selected line
// does what a double click does; a line too long for its list shows its
// whole text as a tooltip.
#include "CalculatorFixture.h"

#include <QHelpEvent>
#include <QToolTip>

#include <ostream>

namespace
{
struct SSpaceCase
{
    int nList;
    int nToggle; // the toggle that shows the list, 0 for none
    int nRow;
};

void PrintTo(const SSpaceCase& c, std::ostream* pOut)
{
    *pOut << "list " << c.nList << " row " << c.nRow;
}

class SpaceOnALine : public CalculatorWindow, public ::testing::WithParamInterface<SSpaceCase>
{
};

TEST_P(SpaceOnALine, InsertsItAsADoubleClickDoes)
{
    const SSpaceCase& c = GetParam();
    Calculate("1/3");
    if (c.nToggle)
        Click(Button(c.nToggle));
    CListBox* pList = List(c.nList);
    ClickRow(pList, c.nRow);
    ASSERT_TRUE(pList->hasFocus());
    const QString strLine = Lines(pList).at(c.nRow);
    Key(Qt::Key_Space);
    // The whole expression was selected after the Calculate: it is replaced.
    EXPECT_EQ(Text(Expression()), strLine);
    EXPECT_TRUE(Expression()->hasFocus());
}

INSTANTIATE_TEST_SUITE_P(Panels, SpaceOnALine,
                         ::testing::Values(SSpaceCase{IDC_LIST_ANSWERS, 0, 0},
                                           SSpaceCase{IDC_LIST_ANSWER_EXPRESSIONS, IDC_CHECK_ANSWERS_VIEW, 0},
                                           SSpaceCase{IDC_LIST_VARIABLES, 0, 1},
                                           SSpaceCase{IDC_LIST_VARIABLE_VALUES, IDC_CHECK_VARIABLES_VIEW, 1},
                                           SSpaceCase{IDC_LIST_FUNCTIONS, 0, 3}));

TEST_F(CalculatorWindow, SpaceWithoutASelectedLineInsertsNothing)
{
    Calculate("1/3");
    List(IDC_LIST_ANSWERS)->setFocus();
    ASSERT_EQ(List(IDC_LIST_ANSWERS)->GetCurSel(), LB_ERR);
    Key(Qt::Key_Space);
    EXPECT_EQ(Text(Expression()), "1/3");
    EXPECT_TRUE(List(IDC_LIST_ANSWERS)->hasFocus());
}

class LineTooltip : public CalculatorWindow
{
protected:
    // What a pause of the pointer over row nRow shows; empty for nothing.
    static QString TooltipOver(CListBox* pList, int nRow)
    {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint pt = RowCentre(pList, nRow);
        QHelpEvent event(QEvent::ToolTip, pt, pList->viewport()->mapToGlobal(pt));
        QApplication::sendEvent(pList->viewport(), &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(LineTooltip, ShowsTheWholeTextOfALineTooLongForItsList)
{
    Calculate("2");
    Calculate("2^100");
    CListBox* pValues = List(IDC_LIST_ANSWERS);
    EXPECT_EQ(TooltipOver(pValues, 0), "1267650600228229401496703205376.");
    EXPECT_EQ(TooltipOver(pValues, 1), "");

    Calculate("sqrt(2)+sqrt(3)+sqrt(5)+sqrt(7)");
    Click(Button(IDC_CHECK_ANSWERS_VIEW));
    CListBox* pExpressions = List(IDC_LIST_ANSWER_EXPRESSIONS);
    EXPECT_EQ(TooltipOver(pExpressions, 0), "sqrt(2)+sqrt(3)+sqrt(5)+sqrt(7)");
    EXPECT_EQ(TooltipOver(pExpressions, 2), "");
    QToolTip::hideText();
}
} // namespace
