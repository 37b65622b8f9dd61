#include "ErrorCodesPage.h"

#include "CatalogTexts.h"
#include "Resource.h"

namespace
{
constexpr UINT IDS_ERROR_CODES = 163;

// Headings (256, 257), then each group's title (258 on) followed by the
// descriptions of its errors (265 on), from top to bottom. The code labels
// are static texts of the template. The nesting error 9002 is the last row
// of the Parser group, below 9009.
constexpr int arrGroupSizes[7] = {4, 8, 3, 2, 3, 5, 3};

constexpr std::array<SCatalogText, CErrorCodesPage::nTextCount> MakeTexts()
{
    std::array<SCatalogText, CErrorCodesPage::nTextCount> arrTexts{};
    int n = 0;
    arrTexts[n++] = {IDC_ERROR_CODES_HEADING_CODE, 256};
    arrTexts[n++] = {IDC_ERROR_CODES_HEADING_DESCRIPTION, 257};
    int nDescription = 0;
    for (int g = 0; g < 7; ++g)
    {
        const int nTitle = g == 0 ? IDC_ERROR_CODES_GROUP_FIRST : IDC_ERROR_CODES_GROUP_SECOND + g - 1;
        arrTexts[n++] = {nTitle, static_cast<UINT>(258 + g)};
        for (int r = 0; r < arrGroupSizes[g]; ++r, ++nDescription)
            arrTexts[n++] = {IDC_ERROR_CODES_DESCRIPTION_FIRST + nDescription,
                             static_cast<UINT>(265 + nDescription)};
    }
    return arrTexts;
}
constexpr auto arrErrorCodesTexts = MakeTexts();
static_assert(arrErrorCodesTexts.back().nControl == IDC_ERROR_CODES_DESCRIPTION_NESTING);
static_assert(arrErrorCodesTexts.back().nString == 292);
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
    FillCatalogTexts(this, arrErrorCodesTexts, m_arrTexts);
    CString strTitle;
    strTitle.LoadString(IDS_ERROR_CODES);
    SetWindowText(strTitle);
    return TRUE;
}
