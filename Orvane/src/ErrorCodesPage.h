// The Error codes tab of the help catalog: the engine's errors by family,
// each with its number and its description.
#ifndef ORVANE_ERRORCODESPAGE_H
#define ORVANE_ERRORCODESPAGE_H

#include "PropertySheet.h"

#include <vector>

class CErrorCodesPage : public CPropertyPage
{
public:
    CErrorCodesPage();

protected:
    BOOL OnInitDialog() override;

    std::vector<CWnd*> m_vecTexts; // the texts the page fills from the string table
};

#endif // ORVANE_ERRORCODESPAGE_H
