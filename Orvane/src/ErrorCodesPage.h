// The Error codes tab of the help catalog: the engine's errors by family,
// each with its number and its description.
#ifndef ORVANE_ERRORCODESPAGE_H
#define ORVANE_ERRORCODESPAGE_H

#include "PropertySheet.h"

#include <array>

class CErrorCodesPage : public CPropertyPage
{
public:
    // Two headings, seven group titles and one description per error.
    static constexpr int nTextCount = 2 + 7 + 28;

    CErrorCodesPage();

protected:
    BOOL OnInitDialog() override;

    std::array<CWnd*, nTextCount> m_arrTexts{};
};

#endif // ORVANE_ERRORCODESPAGE_H
