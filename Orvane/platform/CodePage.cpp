#include "CodePage.h"

#include <QList>
#include <QString>

#include <cerrno>
#include <iconv.h>
#include <vector>

namespace
{
const char* const CODE_PAGE = "WINDOWS-1252";
const char* const WIDE = "UTF-32LE";

// One converter per direction for the program's life; there is one thread.
iconv_t Converter(bool bToCodePage)
{
    static iconv_t s_encoder = iconv_open(CODE_PAGE, WIDE);
    static iconv_t s_decoder = iconv_open(WIDE, CODE_PAGE);
    return bToCodePage ? s_encoder : s_decoder;
}

void PutCodePoint(std::vector<char>& out, char32_t cp)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((cp >> (8 * i)) & 0xFF));
}
} // namespace

std::string CodePage::FromUnicode(const QString& text)
{
    const QList<uint> ucs4 = text.toUcs4();
    std::vector<char> in;
    in.reserve(static_cast<std::size_t>(ucs4.size()) * 4);
    for (uint cp : ucs4)
        PutCodePoint(in, cp);

    std::string result;
    result.reserve(static_cast<std::size_t>(ucs4.size()));
    iconv_t cd = Converter(true);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = in.data();
    std::size_t nIn = in.size();
    while (nIn > 0)
    {
        char buffer[256];
        char* pOut = buffer;
        std::size_t nOut = sizeof(buffer);
        const std::size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        result.append(buffer, static_cast<std::size_t>(pOut - buffer));
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
        {
            // No byte for this character: the code page's default character.
            result.push_back('?');
            pIn += 4;
            nIn = nIn >= 4 ? nIn - 4 : 0;
        }
    }
    return result;
}

QString CodePage::ToUnicode(const std::string& text)
{
    std::vector<char32_t> result;
    result.reserve(text.size());
    iconv_t cd = Converter(false);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* pIn = const_cast<char*>(text.data());
    std::size_t nIn = text.size();
    while (nIn > 0)
    {
        char32_t buffer[64];
        char* pOut = reinterpret_cast<char*>(buffer);
        std::size_t nOut = sizeof(buffer);
        const std::size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        const std::size_t nDone = static_cast<std::size_t>(pOut - reinterpret_cast<char*>(buffer)) / 4;
        for (std::size_t i = 0; i < nDone; ++i)
        {
            const unsigned char* p = reinterpret_cast<const unsigned char*>(&buffer[i]);
            result.push_back(static_cast<char32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24)));
        }
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
        {
            // A byte the code page leaves undefined stands for itself.
            result.push_back(static_cast<unsigned char>(*pIn));
            ++pIn;
            --nIn;
        }
    }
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
