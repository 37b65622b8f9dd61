// While the user types, the expression line shows the value of its text after
// it ("= 5."), when Calculate would show that value without a warning. The
// preview is not part of the text and changes nothing in the engine.
#include "CalculatorFixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>

#include <map>
#include <ostream>
#include <vector>

namespace
{
struct SStep
{
    ELineAction action;
    const char* pszTyped; // typed or pasted
    const char* pszLine;  // the line's text afterwards
    const char* pszShown; // the preview afterwards, "" for none
};

struct SPreviewCase
{
    const char* pszName;
    std::vector<const char*> vecCalculated;
    std::vector<SStep> vecSteps;
};

void PrintTo(const SPreviewCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

QString AccessibleDescription(QWidget* pWidget)
{
    return QAccessible::queryAccessibleInterface(pWidget)->text(QAccessible::Description);
}

class Preview : public CalculatorWindow, public ::testing::WithParamInterface<SPreviewCase>
{
};

TEST_P(Preview, FollowsEveryChangeOfTheLine)
{
    const SPreviewCase& c = GetParam();
    for (const char* pszExpression : c.vecCalculated)
        Calculate(QString::fromUtf8(pszExpression));
    Expression()->setFocus();
    for (std::size_t i = 0; i < c.vecSteps.size(); ++i)
    {
        const SStep& step = c.vecSteps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Act(step.action, QString::fromUtf8(step.pszTyped));
        ASSERT_EQ(Expression()->text(), QString::fromUtf8(step.pszLine));
        const std::string strShown = step.pszShown;
        EXPECT_EQ(Expression()->GetShownTrailingHint(), strShown);
        const QString strDescription = AccessibleDescription(Expression());
        if (strShown.empty())
            EXPECT_FALSE(strDescription.startsWith("Preview:")) << strDescription.toStdString();
        else
            EXPECT_EQ(strDescription, QString::fromStdString("Preview: " + strShown.substr(2)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, Preview,
    ::testing::Values(
        SPreviewCase{"AValueAsTheResultLineShowsIt",
                     {},
                     {{ELineAction::Type, "2^40", "2^40", "= 1 099 511 627 776."}}},
        SPreviewCase{"DecimalsAndGrouping",
                     {},
                     {{ELineAction::Type, "1/3", "1/3", "= 0.33333333"},
                      {ELineAction::Paste, "+1234567", "1/3+1234567", "= 1 234 567.33333333"}}},
        SPreviewCase{"EachKeyIsFollowed",
                     {},
                     {{ELineAction::Type, "1", "1", "= 1."},
                      {ELineAction::Type, "+", "1+", ""},
                      {ELineAction::Type, "2", "1+2", "= 3."},
                      {ELineAction::Backspace, "", "1+", ""},
                      {ELineAction::Backspace, "", "1", "= 1."},
                      {ELineAction::Backspace, "", "", ""}}},
        SPreviewCase{"NoneForAnError",
                     {},
                     {{ELineAction::Type, "1/0", "1/0", ""}, {ELineAction::Backspace, "", "1/", ""}}},
        SPreviewCase{"NoneForTheZeroPowerZeroWarning", {}, {{ELineAction::Type, "0^0", "0^0", ""}}},
        SPreviewCase{"NoneForIgnoredText",
                     {},
                     {{ELineAction::Type, "2+3)", "2+3)", ""},
                      {ELineAction::Backspace, "", "2+3", "= 5."},
                      {ELineAction::Type, " 4", "2+3 4", ""}}},
        SPreviewCase{"NoneForAValueThatIsNotFinite",
                     {},
                     {{ELineAction::Type, "10^400", "10^400", ""},
                      {ELineAction::Type, "*0", "10^400*0", ""},
                      {ELineAction::Paste, "-10^400", "10^400*0-10^400", ""}}},
        SPreviewCase{"NoneForABlankLine", {}, {{ELineAction::Type, "   ", "   ", ""}}},
        SPreviewCase{"NoneRightAfterCalculate",
                     {},
                     {{ELineAction::Type, "2+3", "2+3", "= 5."},
                      {ELineAction::Enter, "", "2+3", ""},
                      {ELineAction::Type, "4", "4", "= 4."}}},
        SPreviewCase{"NoneForTheTextTheLastCalculateTook",
                     {"2+3"},
                     {{ELineAction::Type, "2+", "2+", ""},
                      {ELineAction::Type, "3", "2+3", ""},
                      {ELineAction::Type, "0", "2+30", "= 32."}}},
        SPreviewCase{"AfterUpRecallsAnOlderExpression",
                     {"1+1", "2*3"},
                     {{ELineAction::Up, "", "1+1", "= 2."}, {ELineAction::Down, "", "2*3", ""}}},
        SPreviewCase{"AfterAPaste", {}, {{ELineAction::Paste, "7*6", "7*6", "= 42."}}},
        SPreviewCase{
            "AfterAPanelLineIsInserted",
            {"1/4"},
            {{ELineAction::Type, "1+", "1+", ""}, {ELineAction::DoubleClickAnswer, "", "1+0.25", "= 1.25"}}},
        SPreviewCase{
            "AfterTheContinuationOfAnAnswer",
            {"2+3"},
            {{ELineAction::Type, "*", "Ans(1) * ", ""}, {ELineAction::Type, "2", "Ans(1) * 2", "= 10."}}},
        SPreviewCase{
            "AfterTheAnswersAreErased",
            {"2+3"},
            {{ELineAction::Type, "Ans(1)", "Ans(1)", "= 5."}, {ELineAction::EraseAnswers, "", "Ans(1)", ""}}},
        SPreviewCase{
            "AfterTheVariablesAreErased",
            {"x=4"},
            {{ELineAction::Type, "x*2", "x*2", "= 8."}, {ELineAction::EraseVariables, "", "x*2", ""}}},
        SPreviewCase{"OfAnAssignment", {}, {{ELineAction::Type, "x=5", "x=5", "= 5."}}}),
    [](const ::testing::TestParamInfo<SPreviewCase>& info) { return std::string(info.param.pszName); });

// Previews evaluate without effects: assignments, failures half way and
// warnings leave the answers, the variables, the last warning and the panels
// as they were.
TEST_F(CalculatorWindow, PreviewsChangeNothingInTheEngine)
{
    Calculate("0^0");
    COrvaneParser& parser = CCalculatorDlgProbe(*m_pDlg).Parser();
    const std::map<std::string, double> mapVariables = parser.GetVariables();
    const QStringList lstVariables = Lines(List(IDC_LIST_VARIABLES));
    const QString strResult = Result()->text();
    ASSERT_TRUE(parser.HasWarning());

    for (const char* pszLine : {"x=5", "(y=3)/0", "sin(z=0)+z", "1+1"})
    {
        SCOPED_TRACE(pszLine);
        Expression()->SetWindowText(pszLine);
        ASSERT_EQ(Expression()->text(), pszLine);
        EXPECT_EQ(parser.GetVariables(), mapVariables);
        ASSERT_EQ(parser.GetAnswersHistory().size(), 1U);
        EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, "0^0");
        EXPECT_TRUE(parser.HasWarning());
        EXPECT_EQ(Lines(List(IDC_LIST_VARIABLES)), lstVariables);
        EXPECT_EQ(Lines(List(IDC_LIST_ANSWER_EXPRESSIONS)), QStringList{"0^0"});
        EXPECT_EQ(Result()->text(), strResult);
    }
    // The shown values of those lines, for the record of what was previewed.
    Expression()->SetWindowText("sin(z=0)+z");
    EXPECT_EQ(Expression()->GetShownTrailingHint(), "= 0.");
    Expression()->SetWindowText("(y=3)/0");
    EXPECT_EQ(Expression()->GetShownTrailingHint(), "");

    // Calculate itself still has its effects: the failing assignment stays.
    Key(Qt::Key_Return);
    EXPECT_EQ(parser.GetVariables().count("y"), 1U);
}

// The preview is drawn, not held: the text, its selection, the clipboard and
// Calculate see the typed text only.
TEST_F(CalculatorWindow, PreviewIsNotPartOfTheText)
{
    Calculate("1/4");
    Type("2^40");
    ASSERT_EQ(Expression()->GetShownTrailingHint(), "= 1 099 511 627 776.");
    EXPECT_EQ(Text(Expression()), "2^40");

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Expression()->selectedText(), "2^40");
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "2^40");
    // Ctrl+Shift+C copies the last answer, not the value previewed.
    Key(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "0.25");

    Key(Qt::Key_End);
    Key(Qt::Key_Return);
    EXPECT_EQ(Expression()->text(), "2^40");
    EXPECT_EQ(Result()->text(), "1 099 511 627 776.");
    EXPECT_EQ(Lines(List(IDC_LIST_ANSWER_EXPRESSIONS)).first(), "2^40");
    EXPECT_EQ(Expression()->GetShownTrailingHint(), "");
}

// The preview is painted right of the text, the text itself as without it.
TEST_F(CalculatorWindow, PreviewIsDrawnRightOfTheText)
{
    Type("2+3");
    ASSERT_EQ(Expression()->GetShownTrailingHint(), "= 5.");
    const QImage imgPreview = Expression()->grab().toImage();
    Key(Qt::Key_Return);
    Key(Qt::Key_End); // the same text, unselected, without the preview
    ASSERT_EQ(Expression()->GetShownTrailingHint(), "");
    const QImage imgPlain = Expression()->grab().toImage();
    ASSERT_EQ(imgPreview.size(), imgPlain.size());

    const QFontMetrics metrics(Expression()->font());
    const int nTextWidth = metrics.horizontalAdvance("2+3");
    const QColor colBase = Expression()->palette().color(QPalette::Base);
    // Left of the caret both pictures are the same.
    for (int x = 0; x < nTextWidth; ++x)
        for (int y = 0; y < imgPlain.height(); ++y)
            ASSERT_EQ(imgPreview.pixel(x, y), imgPlain.pixel(x, y)) << x << ", " << y;
    // Right of the caret and a blank, only the picture with the preview has
    // something drawn on the base colour.
    const auto DrawnRightOfTheText = [&](const QImage& img)
    {
        int nDrawn = 0;
        for (int x = nTextWidth + 2 * metrics.horizontalAdvance(' ') + 6; x < img.width() - 4; ++x)
            for (int y = 4; y < img.height() - 4; ++y)
                nDrawn += img.pixelColor(x, y) != colBase;
        return nDrawn;
    };
    EXPECT_GT(DrawnRightOfTheText(imgPreview), 0);
    EXPECT_EQ(DrawnRightOfTheText(imgPlain), 0);
}

// A line too full for the preview beside its text shows none, although the
// text still fits; erasing makes room for it again.
TEST_F(CalculatorWindow, PreviewHidesWhenItDoesNotFit)
{
    CEdit* pEdit = Expression();
    pEdit->setFocus();
    Type("1");
    ASSERT_EQ(pEdit->GetShownTrailingHint(), "= 1.");
    const QFontMetrics metrics(pEdit->font());
    int nTerms = 1;
    while (!pEdit->GetShownTrailingHint().empty() && nTerms < 500)
    {
        Type("+1");
        ++nTerms;
    }
    ASSERT_TRUE(pEdit->GetShownTrailingHint().empty()) << "the preview never hid";
    EXPECT_FALSE(AccessibleDescription(pEdit).startsWith("Preview:"));
    // Hidden for the preview's width, not because the text filled the line.
    EXPECT_LT(metrics.horizontalAdvance(pEdit->text()) + metrics.horizontalAdvance("= 99."), pEdit->width());
    // A text wider than the line has none either.
    for (int i = 0; i < 100; ++i)
        Type("+1");
    ASSERT_GT(metrics.horizontalAdvance(pEdit->text()), pEdit->width());
    EXPECT_EQ(pEdit->GetShownTrailingHint(), "");

    // Back to the text that last showed a preview.
    pEdit->SetWindowText(QString("1" + QString("+1").repeated(nTerms - 2)).toLatin1().constData());
    EXPECT_EQ(pEdit->GetShownTrailingHint(), "= " + std::to_string(nTerms - 1) + ".");
    EXPECT_EQ(AccessibleDescription(pEdit),
              QString::fromStdString("Preview: " + std::to_string(nTerms - 1) + "."));
}
} // namespace
