// The Functions tab of the help catalog: every built-in function with its
// description and its usage.
#ifndef ORVANE_FUNCTIONSPAGE_H
#define ORVANE_FUNCTIONSPAGE_H

#include "PropertySheet.h"

#include <vector>

class CFunctionsPage : public CPropertyPage
{
public:
    CFunctionsPage();

protected:
    BOOL OnInitDialog() override;

    std::vector<CWnd*> m_vecTexts; // the texts the page fills from the string table
};

#endif // ORVANE_FUNCTIONSPAGE_H
