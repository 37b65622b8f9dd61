/*
 * Runs the calculator as one modal dialog inside InitInstance.
 */
#include "CalculatorApp.h"

#include "CalculatorDlg.h"

CCalculatorApp theApp;

CCalculatorApp::CCalculatorApp()
{
    MapCommand(ID_HELP, &CWinApp::OnHelp);
}

BOOL CCalculatorApp::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    // Windows-1252 text: "Applications locales générées par AppWizard".
    SetRegistryKey("Applications locales g\xE9n\xE9r\xE9"
                   "es par AppWizard");

    CCalculatorDlg dlg;
    // OnHelp reads this pointer while the dialog runs; it is cleared before dlg is destroyed.
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
