// The texts that a page of the help catalog loads from the string table into
// its numbered controls when it is initialised. Which string goes into which
// control is part of the page's template, which the terminal's catalog reads
// too.
#ifndef ORVANE_CATALOGTEXTS_H
#define ORVANE_CATALOGTEXTS_H

#include "Dialog.h"
#include "Resources.h"

#include <vector>

// Looks up each control of pPage's template that names a string, keeps its
// handle in vecHandles and shows its string in it, in the template's order
// (the headings, then the rows from top to bottom).
inline void FillCatalogTexts(CDialog* pPage, std::vector<CWnd*>& vecHandles)
{
    std::vector<UINT> vecStrings;
    vecHandles.clear();
    for (const SControlTemplate& control : pPage->GetTemplate()->vecControls)
    {
        if (control.nString == 0)
            continue;
        vecHandles.push_back(pPage->GetDlgItem(control.nID));
        vecStrings.push_back(control.nString);
    }
    for (std::size_t i = 0; i < vecHandles.size(); ++i)
    {
        CString strText;
        strText.LoadString(vecStrings[i]);
        if (vecHandles[i])
            vecHandles[i]->SetWindowText(strText);
    }
}

#endif // ORVANE_CATALOGTEXTS_H
