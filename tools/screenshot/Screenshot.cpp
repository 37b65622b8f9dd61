// Saves pictures of Orvane's windows, made headless with the offscreen
// platform: OrvaneScreenshot <output folder>.
//
// Each scene drives the real window with key and mouse events, then grabs it.
#include "CalculatorDlg.h"
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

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

// The main window after a few calculations, the answers panel on values and
// the variables panel switched to values.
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
    QTest::keyClick(dlg.findChild<QLineEdit*>("IDC_EDIT_EXPRESSION"), Qt::Key_Plus);
    QApplication::processEvents();
    return dlg.grab();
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
