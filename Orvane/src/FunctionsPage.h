// The Functions tab of the help catalog: every built-in function with its
// description and its usage.
#ifndef ORVANE_FUNCTIONSPAGE_H
#define ORVANE_FUNCTIONSPAGE_H

#include "PropertySheet.h"

#include <array>

class CFunctionsPage : public CPropertyPage
{
public:
    // Headings, then one description and one usage per function.
    static constexpr int nTextCount = 3 + 2 * 23;

    CFunctionsPage();

protected:
    BOOL OnInitDialog() override;

    std::array<CWnd*, nTextCount> m_arrTexts{};
};

#endif // ORVANE_FUNCTIONSPAGE_H
