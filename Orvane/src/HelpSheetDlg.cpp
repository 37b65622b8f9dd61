/*
 * Builds the sheet's icon, flags, title and tabs in the constructor, so the object is ready to be
 * shown once constructed.
 */
#include "HelpSheetDlg.h"

#include "Resource.h"

#include "WinApp.h"

namespace
{
constexpr UINT IDS_PRODUCT = 130;
constexpr UINT IDS_CATALOG_TITLE = 160;
} // namespace

CHelpSheetDlg::CHelpSheetDlg(const char* pszVersion) : CPropertySheet("", nullptr, 0)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDI_HELP_CATALOG);
    m_psh.hIcon = m_hIcon;
    m_psh.dwFlags &= ~PSH_HASHELP;
    m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_USEHICON;

    CString strProduct;
    strProduct.LoadString(IDS_PRODUCT);
    CString strTitle;
    // The format string takes the product name first and the version second, so its placeholders
    // must keep that order.
    strTitle.Format(IDS_CATALOG_TITLE, static_cast<const char*>(strProduct), pszVersion);
    SetTitle(strTitle);

    AddPage(&m_FunctionsPage);
    AddPage(&m_OperatorsPage);
    AddPage(&m_ErrorCodesPage);
}
