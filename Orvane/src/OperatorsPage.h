// The Operators tab of the help catalog: every operator with its
// description, its symbol and its usage.
#ifndef ORVANE_OPERATORSPAGE_H
#define ORVANE_OPERATORSPAGE_H

#include "PropertySheet.h"

#include <array>

class COperatorsPage : public CPropertyPage
{
public:
    // Two headings, then one description per operator.
    static constexpr int nTextCount = 2 + 12;

    COperatorsPage();

protected:
    BOOL OnInitDialog() override;

    std::array<CWnd*, nTextCount> m_arrTexts{};
};

#endif // ORVANE_OPERATORSPAGE_H
