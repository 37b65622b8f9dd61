// The help catalog: a tabbed sheet documenting the functions, the operators
// and the error codes of the expression language.
#ifndef ORVANE_HELPSHEETDLG_H
#define ORVANE_HELPSHEETDLG_H

#include "ErrorCodesPage.h"
#include "FunctionsPage.h"
#include "OperatorsPage.h"

#include "PropertySheet.h"

class CHelpSheetDlg : public CPropertySheet
{
public:
    // pszVersion: the program's version text, shown in the title.
    explicit CHelpSheetDlg(const char* pszVersion);

    CFunctionsPage m_FunctionsPage;
    COperatorsPage m_OperatorsPage;
    CErrorCodesPage m_ErrorCodesPage;

protected:
    HICON m_hIcon;
};

#endif // ORVANE_HELPSHEETDLG_H
