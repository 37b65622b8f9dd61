/*
 * Prepares one tab in two steps: the constructor picks the template and tab title, then
 * initialisation loads the control texts and caption from the string table.
 */
#include "FunctionsPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_FUNCTIONS = 161;
} // namespace

CFunctionsPage::CFunctionsPage() : CPropertyPage(IDD_FUNCTIONS_PAGE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = "Functions";
}

BOOL CFunctionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillCatalogTexts(this, m_vecTexts);
    CString strTitle;
    strTitle.LoadString(IDS_FUNCTIONS);
    SetWindowText(strTitle);
    return TRUE;
}
