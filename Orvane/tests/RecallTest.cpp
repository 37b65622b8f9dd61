// Up and Down in the expression line walk the answers' expressions: older
// and newer ones that differ from the line, then back to the text the line
// held before the walk.
#include "CalculatorFixture.h"

#include <QClipboard>

#include <ostream>
#include <vector>

namespace
{
struct SStep
{
    ELineAction action;
    const char* pszExpected;   // the line's text afterwards
    bool bCaretAtEnd = false;  // and the caret at its end, nothing selected
    const char* pszTyped = ""; // typed or pasted
};

struct SWalkCase
{
    const char* pszName;
    std::vector<const char*> vecCalculated;
    const char* pszDraft; // typed after the calculations, over the selected expression
    std::vector<SStep> vecSteps;
};

void PrintTo(const SWalkCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class Walk : public CalculatorWindow, public ::testing::WithParamInterface<SWalkCase>
{
};

TEST_P(Walk, ShowsTheExpectedTextAtEachStep)
{
    const SWalkCase& c = GetParam();
    for (const char* pszExpression : c.vecCalculated)
        Calculate(QString::fromUtf8(pszExpression));
    Expression()->setFocus();
    Type(QString::fromUtf8(c.pszDraft));
    for (std::size_t i = 0; i < c.vecSteps.size(); ++i)
    {
        const SStep& step = c.vecSteps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        Act(step.action, QString::fromUtf8(step.pszTyped));
        const QString strExpected = QString::fromUtf8(step.pszExpected);
        EXPECT_EQ(Expression()->text(), strExpected);
        if (step.bCaretAtEnd)
        {
            const int nLength = static_cast<int>(strExpected.toUcs4().size());
            EXPECT_EQ(Selection(), std::make_pair(nLength, nLength));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, Walk,
    ::testing::Values(
        // Ans(2) repeats Ans(1) and is passed in the same step; Up stops at
        // the oldest, Down past the newest brings the draft back.
        SWalkCase{"ThreeAnswersWithARepeatAndADraft",
                  {"1+1", "2+2", "2+2"},
                  "7*",
                  {{ELineAction::Up, "2+2", true},
                   {ELineAction::Up, "1+1", true},
                   {ELineAction::Up, "1+1", true},
                   {ELineAction::Down, "2+2", true},
                   {ELineAction::Down, "7*", true},
                   {ELineAction::Down, "7*", true},
                   {ELineAction::Up, "2+2", true}}},
        // Right after a Calculate the line shows Ans(1)'s expression: the
        // first Up shows the next different one.
        SWalkCase{"RightAfterACalculate",
                  {"1+1", "2+2", "2+2"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::Down, "2+2", true},
                   {ELineAction::Down, "2+2", true}}},
        // A draft outside the code page comes back as it was typed.
        SWalkCase{
            "DraftOutsideTheCodePage",
            {"1+1"},
            "\xE4\xB8\xAD\xF0\x9F\x98\x80",
            {{ELineAction::Up, "1+1", true}, {ELineAction::Down, "\xE4\xB8\xAD\xF0\x9F\x98\x80", true}}},
        SWalkCase{"NoAnswers", {}, "5", {{ELineAction::Up, "5", true}, {ELineAction::Down, "5", true}}},
        SWalkCase{
            "AfterAnEraseOfTheAnswers",
            {"1+1", "2+2"},
            "3",
            {{ELineAction::EraseAnswers, "3"}, {ELineAction::Up, "3", true}, {ELineAction::Down, "3", true}}},
        // Any change not made by the walk ends it: Down then has nothing to
        // go back to, and the next Up starts from the newest answer again.
        SWalkCase{"TypingEndsTheWalk",
                  {"1+1", "2+2"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::Type, "1+10", true, "0"},
                   {ELineAction::Down, "1+10", true},
                   {ELineAction::Up, "2+2", true}}},
        SWalkCase{"ACalculateEndsTheWalk",
                  {"1+1", "2+2"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::Enter, "1+1"},
                   {ELineAction::Down, "1+1"},
                   {ELineAction::Up, "2+2", true}}},
        SWalkCase{"APasteEndsTheWalk",
                  {"1+1", "2+2"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::Paste, "1+12", true, "2"},
                   {ELineAction::Down, "1+12", true}}},
        SWalkCase{"AnInsertionFromAPanelEndsTheWalk",
                  {"1+1", "2+2"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::DoubleClickAnswer, "1+14.", true},
                   {ELineAction::Down, "1+14.", true}}},
        SWalkCase{"AnEraseEndsTheWalk",
                  {"1+1", "2+2"},
                  "3",
                  {{ELineAction::Up, "2+2", true},
                   {ELineAction::EraseVariables, "2+2"},
                   {ELineAction::Down, "2+2", true}}},
        SWalkCase{"AnEraseOfTheAnswersDuringTheWalk",
                  {"1+1", "2+2", "3+3"},
                  "",
                  {{ELineAction::Up, "2+2", true},
                   {ELineAction::Up, "1+1", true},
                   {ELineAction::EraseAnswers, "1+1"},
                   {ELineAction::Down, "1+1", true},
                   {ELineAction::Up, "1+1", true}}},
        // Right after a Calculate the line is Ans(1)'s expression as the
        // engine read it, even with a character outside the code page ('?'
        // for the engine): the first Up passes it.
        SWalkCase{"LineComparedAsTheEngineReadIt",
                  {"1+1", "2;\xF0\x9F\x98\x80"},
                  "",
                  {{ELineAction::Up, "1+1", true},
                   {ELineAction::Down, "2;?", true},
                   {ELineAction::Down, "2;\xF0\x9F\x98\x80", true}}}),
    [](const ::testing::TestParamInfo<SWalkCase>& info) { return std::string(info.param.pszName); });

// In a panel list Up and Down keep moving the selection; the expression
// line stays as it is.
TEST_F(CalculatorWindow, UpAndDownInTheAnswersPanelMoveItsSelection)
{
    for (const char* pszExpression : {"1+1", "2+2", "3+3"})
        Calculate(pszExpression);
    CListBox* pList = List(IDC_LIST_ANSWERS);
    ClickRow(pList, 1);
    ASSERT_TRUE(pList->hasFocus());
    Key(Qt::Key_Down);
    EXPECT_EQ(pList->GetCurSel(), 2);
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(pList->GetCurSel(), 0);
    EXPECT_EQ(Expression()->text(), "3+3");
}

// Counts the change notifications of the expression line.
class CCountingDlg : public CCalculatorDlg
{
public:
    int m_nChanges = 0;

protected:
    BOOL OnControlNotify(int nID, UINT nCode) override
    {
        if (nID == IDC_EDIT_EXPRESSION && nCode == EN_CHANGE)
            ++m_nChanges;
        return CCalculatorDlg::OnControlNotify(nID, nCode);
    }
};

TEST(RecallNotification, ARecalledTextIsNotifiedAndLeftAsItIs)
{
    CCountingDlg dlg;
    dlg.Create();
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_EDIT_EXPRESSION));
    for (const char* pszExpression : {"4", "2+3"})
    {
        pEdit->SetWindowText(pszExpression);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    const int nBefore = dlg.m_nChanges;
    QTest::keyClick(pEdit, Qt::Key_Up);
    EXPECT_EQ(dlg.m_nChanges, nBefore + 1);
    EXPECT_EQ(pEdit->text(), "4");
    QTest::keyClick(pEdit, Qt::Key_Down);
    EXPECT_EQ(dlg.m_nChanges, nBefore + 2);
    EXPECT_EQ(pEdit->text(), "2+3");
}
} // namespace
