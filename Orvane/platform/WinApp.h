// CWinApp: the application object. The program defines exactly one global
// object of a class derived from CWinApp; the layer's main() (AppMain.cpp)
// creates the Qt application, loads the dialog font and calls InitInstance.
#ifndef ORVANE_PLATFORM_WINAPP_H
#define ORVANE_PLATFORM_WINAPP_H

#include "Afx.h"
#include "String.h"

#include <functional>
#include <map>

class CWnd;

class CWinApp
{
public:
    explicit CWinApp(const char* pszAppName = nullptr);
    virtual ~CWinApp();

    // Returning FALSE ends the program at once, without a message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Names where settings would be kept; Orvane keeps none, and on Linux
    // there is nothing to do.
    void SetRegistryKey(const char* pszRegistryKey);
    HICON LoadIcon(UINT nIDResource) const;

    // Runs the command through the application's command table; FALSE when
    // no entry handles it.
    BOOL OnCmdMsg(UINT nID);
    // The platform's default Help command: the main window's own help
    // (WM_COMMANDHELP), when F1 was pressed in the main window; the windows
    // it opens have none.
    void OnHelp();

    CWnd* m_pMainWnd = nullptr;

protected:
    template <class TApp> void MapCommand(UINT nID, void (TApp::*pfnHandler)())
    {
        TApp* pThis = static_cast<TApp*>(this);
        m_mapCommands[nID] = [pThis, pfnHandler]() { (pThis->*pfnHandler)(); };
    }

private:
    std::map<UINT, std::function<void()>> m_mapCommands;
    CString m_strRegistryKey;
};

CWinApp* AfxGetApp();

// Entry of the program: builds the Qt application from the command line and
// runs the global application object. Used by main().
int AfxWinMain(int argc, char** argv);

#endif // ORVANE_PLATFORM_WINAPP_H
