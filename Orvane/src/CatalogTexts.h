// The texts that a page of the help catalog loads from the string table into
// its numbered controls when it is initialised.
#ifndef ORVANE_CATALOGTEXTS_H
#define ORVANE_CATALOGTEXTS_H

#include "Wnd.h"

#include <array>
#include <cstddef>

struct SCatalogText
{
    int nControl; // control of the page's template
    UINT nString; // string of the string table shown in it
};

// Looks up each control of arrTexts on pPage, keeps its handle in
// arrHandles and shows its string in it, in the order of the table.
template <std::size_t N>
void FillCatalogTexts(CWnd* pPage, const std::array<SCatalogText, N>& arrTexts,
                      std::array<CWnd*, N>& arrHandles)
{
    for (std::size_t i = 0; i < N; ++i)
        arrHandles[i] = pPage->GetDlgItem(arrTexts[i].nControl);
    for (std::size_t i = 0; i < N; ++i)
    {
        CString strText;
        strText.LoadString(arrTexts[i].nString);
        if (arrHandles[i])
            arrHandles[i]->SetWindowText(strText);
    }
}

#endif // ORVANE_CATALOGTEXTS_H
