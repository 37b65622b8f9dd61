/*
 * Fills the labels of a modal box from numbered strings, formatting the versions given at
 * construction into their two lines and the caption. CCalculatorDlg::OnAbout creates it on the
 * stack and runs it with DoModal; a right button release then ends it with result 0.
 */
#include "AboutBoxDlg.h"

#include "Resource.h"

namespace
{
constexpr UINT IDS_ABOUT_CAPTION = 129;
constexpr UINT IDS_ABOUT_PROGRAM_VERSION = 144;
constexpr UINT IDS_ABOUT_PARSER_VERSION = 145;
constexpr UINT IDS_ABOUT_CREDIT_1 = 146;
constexpr UINT IDS_ABOUT_CLOSE_HINT = 149;
} // namespace

CAboutBoxDlg::CAboutBoxDlg(CString strProgramVersion, CString strParserVersion)
    : CDialog(IDD_ABOUTBOX, nullptr), m_strProgramVersion(strProgramVersion),
      m_strParserVersion(strParserVersion)
{
}

BOOL CAboutBoxDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CWnd* pProgramVersion = GetDlgItem(IDC_ABOUT_PROGRAM_VERSION);
    CWnd* pParserVersion = GetDlgItem(IDC_ABOUT_PARSER_VERSION);
    CWnd* arrCredits[3] = {GetDlgItem(IDC_ABOUT_CREDIT_1), GetDlgItem(IDC_ABOUT_CREDIT_2),
                           GetDlgItem(IDC_ABOUT_CREDIT_3)};
    CWnd* pCloseHint = GetDlgItem(IDC_ABOUT_CLOSE_HINT);

    CString strText;
    strText.Format(IDS_ABOUT_PARSER_VERSION, static_cast<const char*>(m_strParserVersion));
    pParserVersion->SetWindowText(strText);
    strText.Format(IDS_ABOUT_PROGRAM_VERSION, static_cast<const char*>(m_strProgramVersion));
    pProgramVersion->SetWindowText(strText);
    for (UINT i = 0; i < 3; ++i)
    {
        // The credits rely on consecutive string numbers: i from 0 to 2 loads 146, 147 and 148, in
        // the order of arrCredits. A fourth credit would run into 149, the close hint.
        strText.LoadString(IDS_ABOUT_CREDIT_1 + i);
        arrCredits[i]->SetWindowText(strText);
    }
    strText.LoadString(IDS_ABOUT_CLOSE_HINT);
    pCloseHint->SetWindowText(strText);
    strText.Format(IDS_ABOUT_CAPTION, static_cast<const char*>(m_strProgramVersion));
    SetWindowText(strText);
    return TRUE;
}

void CAboutBoxDlg::OnRButtonUp(UINT nFlags, CPoint point)
{
    EndDialog(0);
    CDialog::OnRButtonUp(nFlags, point);
}
