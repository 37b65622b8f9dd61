// The cost of one Calculate must not grow with the answers history: with
// 100,000 answers it may take at most twice as long as with 10. And a
// keystroke in a long expression line must cost about the same whatever its
// characters: with 30,000 emoji or CJK characters at most twice as much as
// with 30,000 digits.
#include "CalculatorDlg.h"
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>

// Reaches the window's engine and controls, to set the history up fast.
class CCalculatorDlgProbe
{
public:
    explicit CCalculatorDlgProbe(CCalculatorDlg& dlg) : m_dlg(dlg) {}
    COrvaneParser& Parser() { return m_dlg.m_Parser; }
    CEdit& Expression() { return *m_dlg.m_pEditExpression; }
    CButton& Calculate() { return *m_dlg.m_pButtonCalculate; }
    void Refill()
    {
        m_dlg.FillAnswersLists();
        m_dlg.FillVariablesLists();
        m_dlg.FillFunctionsList();
    }

private:
    CCalculatorDlg& m_dlg;
};

namespace
{
void FillHistory(CCalculatorDlgProbe& probe, std::size_t nAnswers)
{
    COrvaneParser& parser = probe.Parser();
    parser.ResetAnswersHistory();
    for (std::size_t i = 0; i < nAnswers; ++i)
        parser.Evaluate("1/3+" + std::to_string(i));
    probe.Refill();
    QApplication::processEvents();
}

void BM_Calculate(benchmark::State& state)
{
    const auto nAnswers = static_cast<std::size_t>(state.range(0));
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    CCalculatorDlgProbe probe(dlg);
    FillHistory(probe, nAnswers);

    for (auto _ : state)
    {
        // Keep the history at its size: with 10 answers, every Calculate
        // would otherwise grow it far beyond 10.
        if (probe.Parser().GetAnswersHistory().size() > nAnswers + nAnswers / 100)
        {
            state.PauseTiming();
            FillHistory(probe, nAnswers);
            state.ResumeTiming();
        }
        probe.Expression().SetWindowText("x=2*pi+sqrt(2)");
        probe.Calculate().click();
        // Layout and repaint of the panels and lines happen in the event loop.
        QApplication::processEvents();
    }
    state.SetLabel(std::to_string(probe.Parser().GetAnswersHistory().size()) + " answers");
}
BENCHMARK(BM_Calculate)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);

void SendKey(QWidget* pWidget, Qt::Key key, const QString& strText)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, strText);
    QApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, strText);
    QApplication::sendEvent(pWidget, &release);
}

// One keystroke at the end of a line of 30,000 copies of one character (of
// emoji, as many as the line takes: the edit holds 32,767 UTF-16 units, as on
// Windows): a digit typed, then erased by the next iteration's Backspace,
// each with the repaint that follows it.
void BM_Keystroke(benchmark::State& state, char32_t chLine)
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    CCalculatorDlgProbe probe(dlg);
    CEdit& edit = probe.Expression();
    const QString strChar = QString::fromUcs4(&chLine, 1);
    const QString strLine =
        strChar.repeated(std::min<qsizetype>(30000, (edit.maxLength() - 1) / strChar.size()));
    edit.setText(strLine);
    edit.setFocus();
    edit.end(false);
    QApplication::processEvents();

    bool bTyped = false;
    for (auto _ : state)
    {
        if (bTyped)
            SendKey(&edit, Qt::Key_Backspace, QString());
        else
            SendKey(&edit, Qt::Key_1, QStringLiteral("1"));
        bTyped = !bTyped;
        QApplication::processEvents();
    }
    if (!edit.text().startsWith(strLine) || edit.text().size() > strLine.size() + 1)
        state.SkipWithError("the keystrokes did not reach the line");
    state.SetLabel(std::to_string(strLine.toUcs4().size()) + " characters");
}
BENCHMARK_CAPTURE(BM_Keystroke, digits, U'7')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, emoji, U'\U0001F600')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, cjk, U'\u4E2D')->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Resources::RegisterFonts();
    CWinApp winApp;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
