/*
 * Holds the pointer to the application object and drives the run around it. The constructor of the
 * global object sets g_pApp during static initialization, so AfxWinMain finds it once Qt and the
 * fonts are ready. Commands arrive by number and run the handler stored in m_mapCommands.
 */
#include "WinApp.h"

#include "Resources.h"
#include "Wnd.h"

#include <QApplication>

namespace
{
CWinApp* g_pApp = nullptr;
}

CWinApp::CWinApp(const char* /*pszAppName*/)
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return 0;
}

void CWinApp::SetRegistryKey(const char* pszRegistryKey)
{
    m_strRegistryKey = pszRegistryKey ? pszRegistryKey : "";
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return Resources::LoadIcon(nIDResource);
}

BOOL CWinApp::OnCmdMsg(UINT nID)
{
    const auto it = m_mapCommands.find(nID);
    if (it == m_mapCommands.end())
        return FALSE;
    it->second();
    return TRUE;
}

void CWinApp::OnHelp()
{
    if (!m_pMainWnd)
        return;
    // The window the command came from: the modal one on top, else the
    // active one.
    QWidget* pActive = QApplication::activeModalWidget();
    if (!pActive)
        pActive = QApplication::activeWindow();
    if (pActive == m_pMainWnd->GetSafeWidget())
        m_pMainWnd->SendMessage(WM_COMMANDHELP, 0, 0);
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

int AfxWinMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    Resources::RegisterFonts();
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    // CCalculatorApp takes this path on a normal run too: its dialog has already come and gone
    // inside InitInstance, so only the exit code is left to fetch.
    if (!pApp->InitInstance())
        return pApp->ExitInstance();
    QApplication::exec();
    return pApp->ExitInstance();
}
