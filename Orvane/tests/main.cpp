// Runs the window's tests inside one Qt application with an application
// object, as the program has.
#include "Resources.h"
#include "WinApp.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace
{
// The program's command table: F1 runs the platform's Help command.
class CTestApp : public CWinApp
{
public:
    CTestApp() { MapCommand(ID_HELP, &CWinApp::OnHelp); }
};
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Resources::RegisterFonts();
    CTestApp winApp;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
