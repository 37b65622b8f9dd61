// How the engine read an expression, its grouping made explicit: the
// expression line's tooltip while it is typed, the result line's after
// Calculate, and before the value in the preview when the reading is one that
// users of other calculators do not expect.
#include "CalculatorFixture.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QToolTip>

#include <ostream>

namespace
{
QString AccessibleDescription(QWidget* pWidget)
{
    return QAccessible::queryAccessibleInterface(pWidget)->text(QAccessible::Description);
}

struct SReadCase
{
    const char* pszLine;
    const char* pszToolTip;     // of the expression line, "" for none
    const char* pszPreview;     // "" for none
    const char* pszDescription; // the line's accessible description while the preview shows
};

void PrintTo(const SReadCase& c, std::ostream* pOut)
{
    *pOut << c.pszLine;
}

class ReadAs : public CalculatorWindow, public ::testing::WithParamInterface<SReadCase>
{
};

TEST_P(ReadAs, TheLineShowsItsReading)
{
    const SReadCase& c = GetParam();
    Expression()->setFocus();
    Type(QString::fromUtf8(c.pszLine));
    ASSERT_EQ(Expression()->text(), QString::fromUtf8(c.pszLine));
    EXPECT_EQ(Expression()->GetToolTipText(), c.pszToolTip);
    EXPECT_EQ(Expression()->GetShownTrailingHint(), c.pszPreview);
    if (*c.pszPreview != '\0')
        EXPECT_EQ(AccessibleDescription(Expression()), QString::fromUtf8(c.pszDescription));
    else
        EXPECT_FALSE(AccessibleDescription(Expression()).startsWith("Preview:"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadAs,
    ::testing::Values(
        // Readings that surprise nobody: the value alone.
        SReadCase{"1+2*3", "Read as: 1 + (2 * 3)", "= 7.", "Preview: 7."},
        SReadCase{"8/4/2", "Read as: 8 / 4 / 2", "= 1.", "Preview: 1."},
        SReadCase{"x=5", "Read as: x = 5", "= 5.", "Preview: 5."},
        SReadCase{"sin(x=0)+x", "Read as: sin(x = 0) + x", "= 0.", "Preview: 0."},
        // A sign on the left of '^', '%' among '*', '/', '^', '%', an
        // assignment as an operand: the reading comes before the value.
        SReadCase{"-2^2", "Read as: (-2) ^ 2", "(-2) ^ 2 = 4.", "Preview: 4. Read as: (-2) ^ 2"},
        SReadCase{"2*10%4", "Read as: 2 * (10 % 4)", "2 * (10 % 4) = 4.",
                  "Preview: 4. Read as: 2 * (10 % 4)"},
        SReadCase{"10%4%3", "Read as: 10 % (4 % 3)", "10 % (4 % 3) = 0.",
                  "Preview: 0. Read as: 10 % (4 % 3)"},
        SReadCase{"2*x=3", "Read as: 2 * (x = 3)", "2 * (x = 3) = 6.", "Preview: 6. Read as: 2 * (x = 3)"},
        // A reading without a preview: a warning, ignored text.
        SReadCase{"0^0", "Read as: 0 ^ 0", "", ""}, SReadCase{"12 34", "Read as: 12", "", ""},
        // Pasted numbers and signs: numbers as typed, operators in ASCII.
        SReadCase{"2 000 000\u00D72", "Read as: 2 000 000 * 2", "= 4 000 000.", "Preview: 4 000 000."},
        SReadCase{"\u22121.5e3^2", "Read as: (-1.5e3) ^ 2", "(-1.5e3) ^ 2 = 2 250 000.",
                  "Preview: 2 250 000. Read as: (-1.5e3) ^ 2"},
        // No reading after an error.
        SReadCase{"1/0", "", "", ""}, SReadCase{"2*(3", "", "", ""}),
    [](const ::testing::TestParamInfo<SReadCase>& info) { return "Line" + std::to_string(info.index); });

// The tooltip is the one the toolkit shows when the pointer rests on the line.
TEST_F(CalculatorWindow, TheExpressionLinesTooltipShows)
{
    Expression()->setFocus();
    Type("-2^2");
    QWidget* pEdit = Expression();
    const QPoint ptCentre = pEdit->rect().center();
    QHelpEvent event(QEvent::ToolTip, ptCentre, pEdit->mapToGlobal(ptCentre));
    QApplication::sendEvent(pEdit, &event);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Read as: (-2) ^ 2");
    QToolTip::hideText();
}

// After Calculate the result line's tooltip reads the expression calculated;
// after an error, or once the result line asks for a variable's name, it has
// none.
TEST_F(CalculatorWindow, TheResultLineReadsTheExpressionCalculated)
{
    EXPECT_EQ(Result()->GetToolTipText(), "");
    Calculate("2*10%4");
    EXPECT_EQ(Result()->text(), "4.");
    EXPECT_EQ(Result()->GetToolTipText(), "Read as: 2 * (10 % 4)");
    // The line still holds that expression: its own tooltip too, no preview.
    EXPECT_EQ(Expression()->GetToolTipText(), "Read as: 2 * (10 % 4)");
    EXPECT_EQ(Expression()->GetShownTrailingHint(), "");
    // Typing a new expression leaves the result line's tooltip to its value.
    Type("1+1");
    EXPECT_EQ(Expression()->GetToolTipText(), "Read as: 1 + 1");
    EXPECT_EQ(Result()->GetToolTipText(), "Read as: 2 * (10 % 4)");

    Key(Qt::Key_A, Qt::ControlModifier);
    Calculate("1/0");
    EXPECT_EQ(Result()->GetToolTipText(), "");
    Key(Qt::Key_A, Qt::ControlModifier); // an error leaves the caret at its place
    Calculate("10%4%3");
    EXPECT_EQ(Result()->GetToolTipText(), "Read as: 10 % (4 % 3)");
    Type("="); // over the selected expression
    EXPECT_EQ(Result()->text(), "Warning : Please select a variable to assign before");
    EXPECT_EQ(Result()->GetToolTipText(), "");
}

// A line too full for the reading and the value shows the value alone; the
// description still gives both.
TEST_F(CalculatorWindow, ASurprisingPreviewFallsBackToTheValue)
{
    CEdit* pEdit = Expression();
    pEdit->setFocus();
    Type("-2^2");
    ASSERT_EQ(pEdit->GetShownTrailingHint(), "(-2) ^ 2 = 4.");
    // The power is an operand of the sum: "((-2) ^ 2) + 0 + 0".
    std::string strReading = "((-2) ^ 2)";
    int nTerms = 0;
    while (pEdit->GetShownTrailingHint() != "= 4." && nTerms < 200)
    {
        Type("+0");
        strReading += " + 0";
        ++nTerms;
        ASSERT_NE(pEdit->GetShownTrailingHint(), "") << "hid before the value alone showed";
    }
    ASSERT_EQ(pEdit->GetShownTrailingHint(), "= 4.");
    ASSERT_GT(nTerms, 1);
    EXPECT_EQ(pEdit->GetToolTipText(), "Read as: " + strReading);
    EXPECT_EQ(AccessibleDescription(pEdit), QString::fromStdString("Preview: 4. Read as: " + strReading));
    // One term less: the reading fitted.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(pEdit->GetShownTrailingHint(), strReading.substr(0, strReading.size() - 4) + " = 4.");
}
} // namespace
