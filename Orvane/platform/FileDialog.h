// CFileDialog: the platform's dialog that asks for a file to open or to save.
#ifndef ORVANE_PLATFORM_FILEDIALOG_H
#define ORVANE_PLATFORM_FILEDIALOG_H

#include "Afx.h"
#include "String.h"

#include <string>

class CWnd;

// Flags of a file dialog.
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;

class CFileDialog
{
public:
    // pszFilter: pairs of a description and its patterns, each ended by '|',
    // the list by "||" ("PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg||").
    // A name typed without an extension gets the chosen pair's (or
    // pszDefExt without a pattern).
    CFileDialog(BOOL bOpenFileDialog, const char* pszDefExt = nullptr, const char* pszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* pszFilter = nullptr,
                CWnd* pParentWnd = nullptr);

    // Runs the dialog modally: IDOK when a file was chosen, else IDCANCEL.
    int DoModal();
    // The file chosen (UTF-8: a file name need not fit the code page).
    std::string GetPathNameUtf8() const { return m_strPathName; }
    // Its extension without the point, in lower case.
    std::string GetFileExt() const;

    CString m_strTitle; // the dialog's caption; empty: the platform's

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    std::string m_strPathName;
};

#endif // ORVANE_PLATFORM_FILEDIALOG_H
