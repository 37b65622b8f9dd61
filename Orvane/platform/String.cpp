/*
 * Implements the parts of CString that need more than its std::string: loading, formatting,
 * searching, slicing and code page conversion. Positions and lengths count bytes of the 8-bit
 * text. Slicing and inserting clamp their arguments, since std::string would throw on a position
 * past the end, and searches report -1 when nothing is found.
 */
#include "String.h"

#include "CodePage.h"
#include "Resources.h"

#include <QString>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace
{
// Formatting always runs in the "C" locale: a value text carries a point
// whatever LC_NUMERIC the environment chose.
locale_t ClassicLocale()
{
    static locale_t s_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return s_locale;
}
} // namespace

BOOL CString::LoadString(UINT nID)
{
    const QString str = Resources::LoadUnicodeString(nID);
    if (str.isNull())
    {
        m_str.clear();
        return FALSE;
    }
    m_str = CodePage::FromUnicode(str);
    return TRUE;
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    // uselocale switches only the calling thread, and the previous locale is put back at the end.
    locale_t previous = uselocale(ClassicLocale());
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and on a copy, because formatting uses up a va_list. "%.2f"
    // with 1.5 measures 4, so the buffer takes 5 bytes with the terminator. An error or an empty
    // result clears the text.
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    if (nLength <= 0)
    {
        m_str.clear();
    }
    else
    {
        std::vector<char> buffer(static_cast<std::size_t>(nLength) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), pszFormat, args);
        // Assigned only after formatting, so an argument may point into this string's own text.
        m_str.assign(buffer.data(), static_cast<std::size_t>(nLength));
    }
    uselocale(previous);
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString strFormat;
    // A missing string leaves the format empty, and so the result too.
    strFormat.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(strFormat, args);
    va_end(args);
}

int CString::Find(char ch, int nStart) const
{
    if (nStart < 0 || nStart >= GetLength())
        return -1;
    const std::size_t pos = m_str.find(ch, static_cast<std::size_t>(nStart));
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    const std::size_t pos = m_str.rfind(ch);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int nCount) const
{
    // Cast to an unsigned size, a negative count would become huge and return the whole text.
    if (nCount <= 0)
        return CString();
    return CString(m_str.substr(0, static_cast<std::size_t>(nCount)));
}

CString CString::Mid(int nFirst) const
{
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength())
        return CString();
    return CString(m_str.substr(static_cast<std::size_t>(nFirst)));
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Moving a negative start to 0 does not shorten the count: Mid(-2, 3) of "abcd" is "abc". A
    // count past the end is cut by substr.
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    return CString(m_str.substr(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

void CString::Insert(int nIndex, char ch)
{
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > GetLength())
        nIndex = GetLength();
    m_str.insert(static_cast<std::size_t>(nIndex), 1, ch);
}

QString CString::ToUnicode() const
{
    return CodePage::ToUnicode(m_str);
}

CString CString::FromUnicode(const QString& str)
{
    return CString(CodePage::FromUnicode(str));
}
