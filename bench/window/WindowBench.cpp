// The cost of one Calculate must not grow with the answers history: with
// 100,000 answers it may take at most twice as long as with 10.
#include "CalculatorDlg.h"
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>

#include <benchmark/benchmark.h>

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
    state.counters["answers"] = static_cast<double>(probe.Parser().GetAnswersHistory().size());
}
BENCHMARK(BM_Calculate)->Arg(10)->Arg(100000)->Unit(benchmark::kMicrosecond);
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
