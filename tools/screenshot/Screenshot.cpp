// Saves pictures of Orvane's windows, made headless with the offscreen
// platform: OrvaneScreenshot <output folder>.
//
// Each scene drives the real window with key and mouse events, then grabs it.
#include "CalculatorDlg.h"
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace
{
struct SScene
{
    const char* pszFile;
    std::function<QPixmap()> fnShoot;
};

void Calculate(QWidget* pWindow, const QString& strExpression)
{
    auto* pEdit = pWindow->findChild<QLineEdit*>("IDC_EDIT_EXPRESSION");
    QTest::keyClicks(pEdit, strExpression);
    QTest::keyClick(pEdit, Qt::Key_Return);
}

// The main window after a few calculations, the answers panel on values, the
// variables panel switched to values, and a continuation of the last answer
// typed with the preview of its value.
QPixmap MainWindow()
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    Calculate(&dlg, "x=2*pi");
    Calculate(&dlg, "1234567.5/3");
    Calculate(&dlg, "sqrt(x)+3!");
    Calculate(&dlg, "2^40");
    QTest::mouseClick(dlg.GetDlgItem(IDC_CHECK_VARIABLES_VIEW)->GetSafeWidget(), Qt::LeftButton);
    auto* pEdit = dlg.findChild<QLineEdit*>("IDC_EDIT_EXPRESSION");
    QTest::keyClick(pEdit, Qt::Key_Plus);
    QTest::keyClicks(pEdit, "x");
    QApplication::processEvents();
    return dlg.grab();
}

// Two numbers with a blank between that is not a grouping blank (the
// second has two digits): the number after the blank is flagged as ignored.
QPixmap IgnoredText()
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    Calculate(&dlg, "12 34");
    QApplication::processEvents();
    return dlg.grab();
}

// The plot window of sin(x)/x, opened with F2 from the expression line, the
// pointer resting on the curve.
QPixmap PlotWindow()
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    auto* pEdit = dlg.findChild<QLineEdit*>("IDC_EDIT_EXPRESSION");
    QTest::keyClicks(pEdit, "sin(x)/x");
    QTest::keyClick(pEdit, Qt::Key_F2);
    auto* pPlot = dlg.findChild<QDialog*>("IDD_PLOT");
    if (!pPlot)
        return QPixmap();
    pPlot->resize(pPlot->size() * 1.25);
    QApplication::processEvents();
    auto* pArea = pPlot->findChild<QWidget*>("IDC_PLOT_AREA");
    const QPoint pt(pArea->width() * 62 / 100, pArea->height() / 2);
    QMouseEvent move(QEvent::MouseMove, pt, pArea->mapToGlobal(pt), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pArea, &move);
    QApplication::processEvents();
    return pPlot->grab();
}

// Clicks button nButton of the calculator window and grabs the modal window
// it opens, after fnPrepare has acted on it; then closes that window.
QPixmap ModalWindow(int nButton, const std::function<void(QWidget*)>& fnPrepare)
{
    CCalculatorDlg dlg;
    dlg.Create();
    dlg.show();
    QApplication::processEvents();
    QPixmap pixmap;
    QTimer timer;
    int nPolls = 0;
    QObject::connect(&timer, &QTimer::timeout,
                     [&]
                     {
                         auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                         if (!pModal)
                         {
                             if (++nPolls > 1000)
                                 timer.stop();
                             return;
                         }
                         timer.stop();
                         fnPrepare(pModal);
                         QApplication::processEvents();
                         pixmap = pModal->grab();
                         pModal->reject();
                     });
    timer.start(5);
    QTest::mouseClick(dlg.GetDlgItem(nButton)->GetSafeWidget(), Qt::LeftButton);
    return pixmap;
}

// The help catalog on tab nTab, chosen with a click on the tab.
QPixmap HelpCatalog(int nTab)
{
    return ModalWindow(IDC_BUTTON_HELP,
                       [nTab](QWidget* pSheet)
                       {
                           QTabBar* pBar = pSheet->findChild<QTabBar*>();
                           QTest::mouseClick(pBar, Qt::LeftButton, {}, pBar->tabRect(nTab).center());
                       });
}

QPixmap AboutBox()
{
    return ModalWindow(IDC_BUTTON_ABOUT, [](QWidget*) {});
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Resources::RegisterFonts();
    CWinApp winApp;

    const QDir dirOut(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));
    const std::vector<SScene> vecScenes = {
        {"orvane-window.png", MainWindow},
        {"orvane-ignored-text.png", IgnoredText},
        {"orvane-plot.png", PlotWindow},
        {"orvane-help-functions.png", [] { return HelpCatalog(0); }},
        {"orvane-help-operators.png", [] { return HelpCatalog(1); }},
        {"orvane-help-error-codes.png", [] { return HelpCatalog(2); }},
        {"orvane-about.png", AboutBox},
    };
    for (const SScene& scene : vecScenes)
    {
        const QString strPath = dirOut.filePath(QString::fromLatin1(scene.pszFile));
        if (!scene.fnShoot().save(strPath))
        {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(strPath));
            return 1;
        }
        std::printf("%s\n", qPrintable(strPath));
    }
    return 0;
}
