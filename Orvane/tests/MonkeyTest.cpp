// A seeded monkey for the calculator window and its plot window: random keys,
// pastes, panel clicks and Calculates in the calculator, and random moves,
// zooms, resets, copies and resizes in the plot, opened and closed by F2 and
// Esc. After every action the plot names the line and shows ranges it can
// draw; an action in the plot window changes no answer and no variable; at
// the end the calculator still calculates. A seed gives the same actions every
// time; ORVANE_WINDOW_MONKEY_ACTIONS sets how many a seed runs (200).
#include "CalculatorFixture.h"
#include "PlotDlg.h"

#include <cstdlib>
#include <random>

namespace
{
class WindowMonkey : public CalculatorWindow
{
protected:
    CPlotDlg& PlotDlg() { return CCalculatorDlgProbe(*m_pDlg).Plot(); }
    QWidget* Area() { return PlotDlg().GetDlgItem(IDC_PLOT_AREA)->GetSafeWidget(); }
    int Random(int nCount) { return std::uniform_int_distribution<int>(0, nCount - 1)(m_random); }
    QPoint RandomPoint() { return QPoint(Random(Area()->width()), Random(Area()->height())); }

    void Focus(QWidget* pWindow, QWidget* pWidget)
    {
        pWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([pWindow] { return QApplication::activeWindow() == pWindow; }));
        pWidget->setFocus();
    }

    // One action in the calculator window.
    void ActInCalculator()
    {
        static const char* const s_arrTexts[] = {"x", "sin(", ")",   "+",  "-", "*",     "/",      "^",
                                                 "2", "0.5",  "1/x", "=",  "(", "ln",    "Ans(1)", "tan(",
                                                 "e", " ",    "é",   "中", "😀", "1e300", "%"};
        Focus(m_pDlg.get(), Expression());
        switch (Random(8))
        {
        case 0:
        case 1:
        case 2:
            Act(ELineAction::Type, QString::fromUtf8(s_arrTexts[Random(std::size(s_arrTexts))]));
            break;
        case 3:
            Act(ELineAction::Backspace, QString());
            break;
        case 4:
            Act(Random(2) ? ELineAction::Up : ELineAction::Down, QString());
            break;
        case 5:
            Act(ELineAction::Paste, QString::fromUtf8(s_arrTexts[Random(std::size(s_arrTexts))]));
            break;
        case 6:
            Act(Random(4) ? ELineAction::Enter : ELineAction::EraseVariables, QString());
            break;
        default:
            if (List(IDC_LIST_ANSWERS)->GetCount() > 0)
                Act(ELineAction::DoubleClickAnswer, QString());
            else
                Key(Qt::Key_F2);
            break;
        }
    }

    // One action in the plot window, which must leave the engine as it was.
    void ActInPlot()
    {
        QWidget* pArea = Area();
        Focus(&PlotDlg(), pArea);
        const QPoint pt = RandomPoint();
        const Qt::KeyboardModifiers modifiers =
            Random(3) == 0 ? Qt::ControlModifier : (Random(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
        switch (Random(9))
        {
        case 0:
        {
            static const Qt::Key s_arrKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
            QTest::keyClick(pArea, s_arrKeys[Random(4)]);
            break;
        }
        case 1:
        {
            static const char s_szChars[] = "+-0cC=";
            const char ch = s_szChars[Random(6)];
            QTest::sendKeyEvent(QTest::Click, pArea, Qt::Key_unknown, QString(QChar(ch)), Qt::NoModifier);
            break;
        }
        case 2:
        case 3:
        {
            const int nDelta = (Random(7) - 3) * 120;
            Wheel(pArea, pt, nDelta, modifiers);
            break;
        }
        case 4:
            Drag(pArea, pt, RandomPoint());
            break;
        case 5:
            QTest::mouseDClick(pArea, Qt::LeftButton, Qt::NoModifier, pt);
            break;
        case 6:
            Hover(pArea, pt);
            break;
        case 7:
            QTest::keyClick(pArea, Random(2) ? Qt::Key_C : Qt::Key_R,
                            Random(2) ? Qt::ControlModifier : Qt::AltModifier);
            break;
        default:
            PlotDlg().resize(PlotDlg().minimumWidth() + Random(400), PlotDlg().minimumHeight() + Random(300));
            break;
        }
        QApplication::processEvents();
    }

    void CheckPlot(int nAction)
    {
        if (!PlotDlg().isVisible())
            return;
        const std::string strLine = Expression()->GetWindowTextUtf8();
        const bool bBlank = strLine.find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(PlotDlg().GetWindowTextUtf8(), bBlank ? std::string("Plot") : "Plot: " + strLine)
            << nAction;
        const OrvanePlot::SView& view = PlotDlg().GetShownView();
        EXPECT_TRUE(OrvanePlot::IsPlottableRange(view.dXFrom, view.dXTo)) << nAction;
        if (PlotDlg().GetShownPlot().bCurve)
        {
            EXPECT_TRUE(OrvanePlot::IsPlottableRange(view.dYFrom, view.dYTo)) << nAction;
        }
    }

    std::mt19937 m_random;
};

TEST_F(WindowMonkey, RandomActionsInTheCalculatorAndThePlot)
{
    const char* pszActions = std::getenv("ORVANE_WINDOW_MONKEY_ACTIONS");
    const int nActions = pszActions ? std::atoi(pszActions) : 200;
    for (unsigned nSeed = 1; nSeed <= 3; ++nSeed)
    {
        SCOPED_TRACE(nSeed);
        SetUp();
        m_random.seed(nSeed);
        for (int i = 0; i < nActions && !HasFailure(); ++i)
        {
            if (Random(10) == 0)
            {
                // F2 opens the plot, Esc closes it.
                if (PlotDlg().isVisible())
                    QTest::keyClick(Area(), Qt::Key_Escape);
                else
                {
                    Focus(m_pDlg.get(), Expression());
                    Key(Qt::Key_F2);
                }
            }
            else if (PlotDlg().isVisible() && Random(2) == 0)
            {
                const auto dqAnswers = CCalculatorDlgProbe(*m_pDlg).Parser().GetAnswersHistory();
                const auto mapVariables = CCalculatorDlgProbe(*m_pDlg).Parser().GetVariables();
                ActInPlot();
                COrvaneParser& after = CCalculatorDlgProbe(*m_pDlg).Parser();
                EXPECT_EQ(after.GetAnswersHistory().size(), dqAnswers.size()) << i;
                EXPECT_EQ(after.GetVariables(), mapVariables) << i;
            }
            else
            {
                ActInCalculator();
            }
            CheckPlot(i);
        }
        // The calculator still calculates.
        Focus(m_pDlg.get(), Expression());
        Expression()->SetWindowText("");
        Calculate("6*7");
        EXPECT_EQ(Text(Result()), "42.");
        TearDown();
    }
}
} // namespace
