#include "OperatorsPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_OPERATORS = 162;

// Headings (strings 240 and 241), then the descriptions (242 on); symbols
// and usages are static texts of the template.
constexpr std::array<SCatalogText, COperatorsPage::nTextCount> MakeTexts()
{
    std::array<SCatalogText, COperatorsPage::nTextCount> arrTexts{};
    arrTexts[0] = {IDC_OPERATORS_HEADING_DESCRIPTION, 240};
    arrTexts[1] = {IDC_OPERATORS_HEADING_USAGE, 241};
    for (int k = 0; k < 12; ++k)
        arrTexts[2 + k] = {IDC_OPERATORS_DESCRIPTION_FIRST + k, static_cast<UINT>(242 + k)};
    return arrTexts;
}
constexpr auto arrOperatorsTexts = MakeTexts();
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
    FillCatalogTexts(this, arrOperatorsTexts, m_arrTexts);
    CString strTitle;
    strTitle.LoadString(IDS_OPERATORS);
    SetWindowText(strTitle);
    return TRUE;
}
