/*
 * Converts text between the locale's bytes, code points and UTF-8. The constructor picks the path
 * once, OrvaneText's UTF-8 converter or the C library's multibyte functions, and the other methods
 * follow that flag. LC_CTYPE must therefore be set before construction and left alone afterwards.
 * Output passes through Encode, which replaces control characters, unless it is plain ASCII
 * already.
 */
#include "LocaleText.h"

#include <OrvaneText/CodePage.h>

#include <climits>
#include <clocale>
#include <cstring>
#include <cwchar>

#include <langinfo.h>

namespace
{

bool IsControl(char32_t c)
{
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c < 0xA0);
}

} // namespace

bool CLocaleText::IsPlainAscii(std::string_view bytes)
{
    for (const char ch : bytes)
    {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x7F || (c < 0x20 && c != '\t'))
            return false;
    }
    return true;
}

CLocaleText::CLocaleText()
{
    const char* pszCodeset = nl_langinfo(CODESET);
    if (std::strcmp(pszCodeset, "UTF-8") == 0)
        return;
    if (std::strcmp(pszCodeset, "ANSI_X3.4-1968") == 0)
    {
        // The C locale knows only ASCII; the terminal, the line editor and
        // wcwidth get UTF-8 when the C library has it.
        std::setlocale(LC_CTYPE, "C.UTF-8");
        // m_bUtf8 stays true here, whatever setlocale returned.
        return;
    }
    m_bUtf8 = false;
}

std::u32string CLocaleText::Decode(std::string_view bytes) const
{
    if (m_bUtf8)
        return OrvaneText::DecodeUtf8(bytes);
    std::u32string text;
    text.reserve(bytes.size());
    std::mbstate_t state{};
    while (!bytes.empty())
    {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, bytes.data(), bytes.size(), &state);
        // -1 is an invalid sequence, -2 one cut off by the end of the input. Dropping a single
        // byte lets a good character right behind a bad byte still be decoded; the state is reset
        // because it may hold part of the failed sequence.
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
        {
            text += U'\uFFFD';
            bytes.remove_prefix(1);
            state = std::mbstate_t{};
            continue;
        }
        text += static_cast<char32_t>(wc);
        bytes.remove_prefix(n == 0 ? 1 : n); // n is 0 for a NUL byte
    }
    return text;
}

std::string CLocaleText::Encode(std::u32string_view text) const
{
    std::u32string clean(text);
    for (char32_t& c : clean)
    {
        // ESC [ 2 J comes out as "?[2J". A line feed is replaced too, so callers add line ends
        // themselves.
        if (IsControl(c))
            c = U'?';
    }
    if (m_bUtf8)
        return OrvaneText::EncodeUtf8(clean);
    std::string bytes;
    bytes.reserve(clean.size());
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    for (const char32_t c : clean)
    {
        const std::size_t n = std::wcrtomb(buffer, static_cast<wchar_t>(c), &state);
        if (n == static_cast<std::size_t>(-1))
        {
            bytes += '?';
            state = std::mbstate_t{};
        }
        else
        {
            bytes.append(buffer, n);
        }
    }
    return bytes;
}

std::string CLocaleText::FromUtf8(std::string_view strUtf8) const
{
    if (IsPlainAscii(strUtf8))
        return std::string(strUtf8);
    return Encode(OrvaneText::DecodeUtf8(strUtf8));
}

std::string CLocaleText::PrintedAsUtf8(std::string_view strUtf8) const
{
    // In a Latin-1 locale, é goes from C3 A9 to E9 and back to C3 A9.
    if (m_bUtf8 || IsPlainAscii(strUtf8))
        return FromUtf8(strUtf8);
    // What the locale's encoding cannot hold came out as '?'.
    return OrvaneText::EncodeUtf8(Decode(FromUtf8(strUtf8)));
}

