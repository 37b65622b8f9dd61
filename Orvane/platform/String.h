// CString: the 8-bit text of the dialogs, in the Windows Western code page
// (Windows-1252), like every text the engine reads and writes.
//
// Controls hold Unicode text; the layer converts at the control's boundary
// (GetWindowText encodes, SetWindowText decodes), so a dialog handles texts
// and character positions exactly as the engine does.
#ifndef ORVANE_PLATFORM_STRING_H
#define ORVANE_PLATFORM_STRING_H

#include "Afx.h"

#include <cstdarg>
#include <string>

class QString;

class CString
{
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const std::string& str) : m_str(str) {}
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? nRepeat : 0, ch) {}

    // Loads string nID of the string table; false (and empty) when absent.
    BOOL LoadString(UINT nID);

    // printf-style formatting. Numbers always use the point as decimal
    // separator, whatever the C library's locale.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // The format is string nID of the string table.
    void Format(UINT nFormatID, ...);
    void FormatV(const char* pszFormat, va_list args);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const { return m_str[static_cast<std::size_t>(nIndex)]; }
    char operator[](int nIndex) const { return GetAt(nIndex); }
    int Find(char ch, int nStart = 0) const;
    int ReverseFind(char ch) const;
    CString Left(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    void Insert(int nIndex, char ch);

    operator const char*() const { return m_str.c_str(); }
    const std::string& GetString() const { return m_str; }
    operator const std::string&() const { return m_str; }

    // Conversions at the boundary of the Unicode widgets.
    QString ToUnicode() const;
    static CString FromUnicode(const QString& str);

    CString& operator=(const char* psz)
    {
        m_str = psz ? psz : "";
        return *this;
    }
    CString& operator+=(const CString& other)
    {
        m_str += other.m_str;
        return *this;
    }
    CString& operator+=(const char* psz)
    {
        m_str += psz;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + b); }
    friend CString operator+(const char* a, const CString& b) { return CString(a + b.m_str); }
    friend CString operator+(const CString& a, char b) { return CString(a.m_str + b); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == b; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }

private:
    std::string m_str;
};

#endif // ORVANE_PLATFORM_STRING_H
