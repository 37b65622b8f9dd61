// The cost of one Calculate must not grow with the answers history: with
// 100,000 answers it may take at most twice as long as with 10. And a
// keystroke in a long expression line must cost about what the toolkit's own
// line edit costs with the same text: each kind of line (30,000 digits, emoji
// or CJK characters) is typed into the window's expression line, with its
// preview of the value, and into a bare QLineEdit of the same font, size and
// font merging. Whether an installed font has the line's character is
// reported with each case, since the toolkit's cost depends on it. And a
// step of panning the plot window, 1,000 pixels wide, of an expression of 20
// operations (the view moved, the curve sampled and drawn again with its
// axes and grid) must cost at most twice drawing the same finished polyline
// alone in a bare widget of the same size.
#include "CalculatorDlg.h"
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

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
    CPlotDlg& Plot() { return m_dlg.m_dlgPlot; }
    void OpenPlot() { m_dlg.OnPlot(); }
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

// 30,000 copies of one character (of emoji, as many as a line edit takes: it
// holds 32,767 UTF-16 units, as on Windows).
QString LongLine(char32_t chLine, const QLineEdit& edit)
{
    const QString strChar = QString::fromUcs4(&chLine, 1);
    return strChar.repeated(std::min<qsizetype>(30000, (edit.maxLength() - 1) / strChar.size()));
}

// Whether some installed font has the character, looked up as the window's
// edit does before it turns the toolkit's font merging on.
bool InstalledFontHas(char32_t ch)
{
    for (const QString& strFamily : QFontDatabase::families())
    {
        QFont font(strFamily);
        font.setStyleStrategy(QFont::NoFontMerging);
        if (QFontMetrics(font).inFontUcs4(ch))
            return true;
    }
    return false;
}

// One keystroke at the end of the line: a digit typed, then erased by the
// next iteration's Backspace, each with the repaint that follows it.
void TypeAtTheEnd(benchmark::State& state, QLineEdit& edit, const QString& strLine, char32_t chLine)
{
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
    if (!edit.hasFocus())
        state.SkipWithError("the line did not have the focus");
    if (!edit.text().startsWith(strLine) || edit.text().size() > strLine.size() + 1)
        state.SkipWithError("the keystrokes did not reach the line");
    // Read by tools/checks.d/60-window-bench.sh.
    state.SetLabel(std::to_string(strLine.toUcs4().size()) + " characters (" +
                   (InstalledFontHas(chLine) ? "a font has them" : "no font has them") + ")");
}

// The window's expression line, its preview on as always.
void BM_Keystroke(benchmark::State& state, char32_t chLine)
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    dlg.activateWindow();
    CCalculatorDlgProbe probe(dlg);
    CEdit& edit = probe.Expression();
    const QString strLine = LongLine(chLine, edit);
    edit.setText(strLine);
    TypeAtTheEnd(state, edit, strLine, chLine);
}
BENCHMARK_CAPTURE(BM_Keystroke, digits, U'7')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, emoji, U'\U0001F600')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Keystroke, cjk, U'\u4E2D')->Unit(benchmark::kMillisecond);

// The toolkit's line edit alone, where the window has its expression line: in
// a window of the calculator's size, with the font (merging included) and
// the size that the window's line has with the same text.
void BM_BareEditKeystroke(benchmark::State& state, char32_t chLine)
{
    QFont font;
    QRect rcEdit;
    QSize sizeWindow;
    QString strLine;
    {
        CCalculatorDlg dlg;
        dlg.Create();
        dlg.show();
        CEdit& edit = CCalculatorDlgProbe(dlg).Expression();
        strLine = LongLine(chLine, edit);
        edit.setText(strLine);
        font = edit.font();
        rcEdit = edit.geometry();
        sizeWindow = dlg.size();
    }
    QWidget window;
    window.resize(sizeWindow);
    QLineEdit edit(&window);
    edit.setFont(font);
    edit.setGeometry(rcEdit);
    edit.setText(strLine);
    window.show();
    window.activateWindow();
    TypeAtTheEnd(state, edit, strLine, chLine);
}
BENCHMARK_CAPTURE(BM_BareEditKeystroke, digits, U'7')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareEditKeystroke, emoji, U'\U0001F600')->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareEditKeystroke, cjk, U'\u4E2D')->Unit(benchmark::kMillisecond);
// 20 operations: 5 calls and 15 operators.
const char* const PLOT_EXPRESSION = "sin(x)*cos(x/2)+x^2/10-exp(-x*x/8)+sqrt(abs(x))-ln(1+x*x)/2";
constexpr int PLOT_WIDTH = 1000;

// The plot window open on the expression, its plotted rectangle PLOT_WIDTH
// pixels wide.
void OpenPlot(CCalculatorDlg& dlg, CCalculatorDlgProbe& probe)
{
    dlg.Create();
    dlg.show();
    probe.Expression().SetWindowText(PLOT_EXPRESSION);
    probe.OpenPlot();
    CPlotDlg& plot = probe.Plot();
    QApplication::processEvents();
    for (int i = 0; i < 3 && plot.GetPlotRect().Width() != PLOT_WIDTH; ++i)
    {
        plot.resize(plot.width() + PLOT_WIDTH - plot.GetPlotRect().Width(), plot.height());
        plot.GetDlgItem(IDC_PLOT_AREA)->GetSafeWidget()->repaint();
    }
}

// Panning as the arrow keys do, each step drawn at once.
void BM_PlotPan(benchmark::State& state)
{
    CCalculatorDlg dlg;
    CCalculatorDlgProbe probe(dlg);
    OpenPlot(dlg, probe);
    CPlotDlg& plot = probe.Plot();
    QWidget* pArea = plot.GetDlgItem(IDC_PLOT_AREA)->GetSafeWidget();
    pArea->setFocus();
    bool bRight = true;
    long lPoints = 0;
    for (auto _ : state)
    {
        QKeyEvent press(QEvent::KeyPress, bRight ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(pArea, &press);
        bRight = !bRight;
        pArea->repaint();
    }
    for (const std::vector<OrvanePlot::SPoint>& vecSegment : plot.GetShownPlot().vecSegments)
        lPoints += static_cast<long>(vecSegment.size());
    if (plot.GetPlotRect().Width() != PLOT_WIDTH || lPoints < PLOT_WIDTH)
        state.SkipWithError("the plot is not 1,000 pixels wide or not drawn");
    state.SetLabel(std::to_string(plot.GetPlotRect().Width()) + " pixels, " + std::to_string(lPoints) +
                   " points");
}
BENCHMARK(BM_PlotPan)->Unit(benchmark::kMicrosecond);

// The polyline of the plot above, already in pixels, drawn with the plot's
// pen on a cleared widget of the plot area's size.
class CPolylineWidget : public QWidget
{
public:
    std::vector<std::vector<QPointF>> m_vecLines;
    QColor m_color = QApplication::palette().color(QPalette::Highlight);

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), QApplication::palette().color(QPalette::Base));
        painter.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        for (const std::vector<QPointF>& vecLine : m_vecLines)
            painter.drawPolyline(vecLine.data(), static_cast<int>(vecLine.size()));
    }
};

void BM_PlotPolyline(benchmark::State& state)
{
    CPolylineWidget widget;
    long lPoints = 0;
    {
        CCalculatorDlg dlg;
        CCalculatorDlgProbe probe(dlg);
        OpenPlot(dlg, probe);
        const CPlotDlg& plot = probe.Plot();
        const OrvanePlot::SPlot& shown = plot.GetShownPlot();
        const CRect rc = plot.GetPlotRect();
        for (const std::vector<OrvanePlot::SPoint>& vecSegment : shown.vecSegments)
        {
            std::vector<QPointF>& vecLine = widget.m_vecLines.emplace_back();
            for (const OrvanePlot::SPoint& pt : vecSegment)
                vecLine.emplace_back(rc.left + (pt.dX - shown.view.dXFrom) /
                                                   (shown.view.dXTo - shown.view.dXFrom) * rc.Width(),
                                     rc.bottom - (pt.dY - shown.view.dYFrom) /
                                                     (shown.view.dYTo - shown.view.dYFrom) * rc.Height());
            lPoints += static_cast<long>(vecSegment.size());
        }
        widget.resize(plot.GetDlgItem(IDC_PLOT_AREA)->GetSafeWidget()->size());
    }
    widget.show();
    QApplication::processEvents();
    for (auto _ : state)
        widget.repaint();
    state.SetLabel(std::to_string(lPoints) + " points");
}
BENCHMARK(BM_PlotPolyline)->Unit(benchmark::kMicrosecond);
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
