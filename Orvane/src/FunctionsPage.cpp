#include "FunctionsPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_FUNCTIONS = 161;

// Headings (strings 176 to 178), then row by row the description (179 on)
// and the usage (208 on); the names are static texts of the template.
constexpr std::array<SCatalogText, CFunctionsPage::nTextCount> MakeTexts()
{
    std::array<SCatalogText, CFunctionsPage::nTextCount> arrTexts{};
    arrTexts[0] = {IDC_FUNCTIONS_HEADING_DESCRIPTION, 176};
    arrTexts[1] = {IDC_FUNCTIONS_HEADING_NAME, 177};
    arrTexts[2] = {IDC_FUNCTIONS_HEADING_USAGE, 178};
    for (int k = 0; k < 23; ++k)
    {
        arrTexts[3 + 2 * k] = {IDC_FUNCTIONS_DESCRIPTION_FIRST + k, static_cast<UINT>(179 + k)};
        arrTexts[4 + 2 * k] = {IDC_FUNCTIONS_USAGE_FIRST + k, static_cast<UINT>(208 + k)};
    }
    return arrTexts;
}
constexpr auto arrFunctionsTexts = MakeTexts();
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
    FillCatalogTexts(this, arrFunctionsTexts, m_arrTexts);
    CString strTitle;
    strTitle.LoadString(IDS_FUNCTIONS);
    SetWindowText(strTitle);
    return TRUE;
}
