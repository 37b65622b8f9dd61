// The Operators tab of the help catalog: every operator with its
// description, its symbol and its usage.
#ifndef ORVANE_OPERATORSPAGE_H
#define ORVANE_OPERATORSPAGE_H

#include "PropertySheet.h"

#include <vector>

class COperatorsPage : public CPropertyPage
{
public:
    COperatorsPage();

protected:
    BOOL OnInitDialog() override;

    std::vector<CWnd*> m_vecTexts; // the texts the page fills from the string table
};

#endif // ORVANE_OPERATORSPAGE_H
