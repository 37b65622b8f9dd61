/*
 * Sets a fixed tab title in the constructor; initialisation then fills the controls whose template
 * entry names a string and sets the page's own caption from IDS_ERROR_CODES.
 */
#include "ErrorCodesPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_ERROR_CODES = 163;
} // namespace

CErrorCodesPage::CErrorCodesPage() : CPropertyPage(IDD_ERROR_CODES_PAGE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = "Error codes";
}

BOOL CErrorCodesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillCatalogTexts(this, m_vecTexts);
    CString strTitle;
    strTitle.LoadString(IDS_ERROR_CODES);
    SetWindowText(strTitle);
    return TRUE;
}
