// The About box: the program's and the engine's versions and the credits.
// It has no buttons; releasing the right mouse button anywhere over it
// closes it.
#ifndef ORVANE_ABOUTBOXDLG_H
#define ORVANE_ABOUTBOXDLG_H

#include "Dialog.h"

class CAboutBoxDlg : public CDialog
{
public:
    CAboutBoxDlg(CString strProgramVersion, CString strParserVersion);

protected:
    BOOL OnInitDialog() override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

    CString m_strProgramVersion;
    CString m_strParserVersion;
};

#endif // ORVANE_ABOUTBOXDLG_H
