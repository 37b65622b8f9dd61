/*
 * Names the tab at construction and leaves the string table texts to OnInitDialog, where
 * FillCatalogTexts can look up the template's controls by their numbers.
 */
#include "OperatorsPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_OPERATORS = 162;
} // namespace

COperatorsPage::COperatorsPage() : CPropertyPage(IDD_OPERATORS_PAGE)
{
    m_psp.dwFlags &= ~PSP_HASHELP;
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = "Operators";
}

BOOL COperatorsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    FillCatalogTexts(this, m_vecTexts);
    CString strTitle;
    strTitle.LoadString(IDS_OPERATORS);
    SetWindowText(strTitle);
    return TRUE;
}
