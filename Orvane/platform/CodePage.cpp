/*
 * Converts through UTF-32, where one unit is one code point and so one encoded byte. The two index
 * functions need no encoding for this: they walk the UTF-16 text and count a surrogate pair as one
 * character, which translates byte positions and text indexes both ways.
 */
#include "CodePage.h"

#include <OrvaneText/CodePage.h>

#include <QList>
#include <QString>

std::string CodePage::FromUnicode(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    // The cast below reads Qt's uint array as char32_t, which needs equal sizes.
    static_assert(sizeof(uint) == sizeof(char32_t));
    return OrvaneText::ToCodePage(std::u32string_view(reinterpret_cast<const char32_t*>(ucs4.constData()),
                                                      static_cast<std::size_t>(ucs4.size())));
}

QString CodePage::ToUnicode(const std::string& text)
{
    const std::u32string result = OrvaneText::FromCodePage(text);
    return QString::fromUcs4(result.data(), static_cast<qsizetype>(result.size()));
}

int CodePage::Utf16IndexOfByte(const QString& text, long lIndex)
{
    if (lIndex <= 0)
        return 0;
    int nUtf16 = 0;
    long lChar = 0;
    while (nUtf16 < text.size() && lChar < lIndex)
    {
        if (text.at(nUtf16).isHighSurrogate() && nUtf16 + 1 < text.size() &&
            text.at(nUtf16 + 1).isLowSurrogate())
            nUtf16 += 2;
        else
            ++nUtf16;
        ++lChar;
    }
    return nUtf16;
}

long CodePage::ByteIndexOfUtf16(const QString& text, int nIndex)
{
    long lChar = 0;
    int nUtf16 = 0;
    while (nUtf16 < text.size() && nUtf16 < nIndex)
    {
        if (text.at(nUtf16).isHighSurrogate() && nUtf16 + 1 < text.size() &&
            text.at(nUtf16 + 1).isLowSurrogate())
        {
            // An index inside the pair stops before counting it: in a text of one pair, index 1
            // gives byte 0.
            if (nUtf16 + 1 >= nIndex)
                break;
            nUtf16 += 2;
        }
        else
        {
            ++nUtf16;
        }
        ++lChar;
    }
    return lChar;
}
