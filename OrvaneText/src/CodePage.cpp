#include <OrvaneText/CodePage.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace OrvaneText
{
namespace
{
// The code points of bytes 0x80 to 0x9F; the five undefined bytes stand for
// the C1 control of their own value.
constexpr std::array<char32_t, 32> arrHighBytes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

struct SEncoded
{
    char32_t cp;
    unsigned char byte;
};

// The code points above U+00FF that the code page holds, in code point order.
constexpr std::array<SEncoded, 27> MakeEncodeTable()
{
    std::array<SEncoded, 27> arr{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < arrHighBytes.size(); ++i)
        if (arrHighBytes[i] > 0xFF)
            arr[n++] = {arrHighBytes[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(arr.begin(), arr.end(), [](const SEncoded& a, const SEncoded& b) { return a.cp < b.cp; });
    return arr;
}
constexpr auto arrEncode = MakeEncodeTable();
static_assert(arrEncode.back().cp == 0x2122);

char EncodeOne(char32_t cp)
{
    // U+0080 to U+009F have no byte: their bytes hold other characters.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // What other programs write in numbers: the minus sign, and the narrow
    // no-break and thin spaces between groups of digits.
    if (cp == 0x2212)
        return '-';
    if (cp == 0x202F || cp == 0x2009)
        return '\xA0';
    if (cp < arrEncode.front().cp || cp > arrEncode.back().cp)
        return '?';
    const auto it = std::lower_bound(arrEncode.begin(), arrEncode.end(), cp,
                                     [](const SEncoded& e, char32_t c) { return e.cp < c; });
    return it != arrEncode.end() && it->cp == cp ? static_cast<char>(it->byte) : '?';
}

void PutUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out.push_back(static_cast<char>(cp));
    }
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

std::string ToCodePage(std::u32string_view text)
{
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : EncodeOne(text[i]);
    return result;
}

std::u32string FromCodePage(std::string_view bytes)
{
    std::u32string result(bytes.size(), U'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        result[i] = byte >= 0x80 && byte < 0xA0 ? arrHighBytes[byte - 0x80] : char32_t{byte};
    }
    return result;
}

std::u32string DecodeUtf8(std::string_view bytes)
{
    // Never more code points than bytes: written in place and cut to size at
    // the end, which with the ASCII case of ToCodePage takes 7.7% off the
    // terminal's pipe benchmark (766 -> 707 ns a line).
    std::u32string result(bytes.size(), U'\0');
    std::size_t nOut = 0;
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80; };
    while (i < n)
    {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80)
        {
            result[nOut++] = b0;
            ++i;
            continue;
        }
        // The length and the smallest and largest code point of the sequence a
        // lead byte starts; overlong forms, surrogates and values above
        // U+10FFFF are not well formed.
        std::size_t nLength = 0;
        char32_t cpMin = 0, cpMax = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            nLength = 2, cpMin = 0x80, cpMax = 0x7FF;
        else if (b0 >= 0xE0 && b0 <= 0xEF)
            nLength = 3, cpMin = 0x800, cpMax = 0xFFFF;
        else if (b0 >= 0xF0 && b0 <= 0xF4)
            nLength = 4, cpMin = 0x10000, cpMax = 0x10FFFF;
        char32_t cp = nLength == 2 ? (b0 & 0x1F) : nLength == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        bool bGood = nLength != 0;
        for (std::size_t k = 1; bGood && k < nLength; ++k)
        {
            bGood = cont(i + k);
            if (bGood)
                cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        }
        bGood = bGood && cp >= cpMin && cp <= cpMax && (cp < 0xD800 || cp > 0xDFFF);
        if (bGood)
        {
            result[nOut++] = cp;
            i += nLength;
        }
        else
        {
            result[nOut++] = U'\uFFFD';
            ++i;
        }
    }
    result.resize(nOut);
    return result;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char32_t cp : text)
        PutUtf8(result, (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? U'\uFFFD' : cp);
    return result;
}

namespace
{
// Every byte is looked at, with no exit on the way, so that the compiler
// tests many at once: 28 -> 17 ns for a JSON line's reading (perf samples
// of orvane-cli on bench/cli's corpus).
bool IsAscii(std::string_view bytes)
{
    unsigned char uUnion = 0;
    for (const char ch : bytes)
        uUnion |= static_cast<unsigned char>(ch);
    return uUnion < 0x80;
}
} // namespace

std::string CodePageToUtf8(std::string_view bytes)
{
    // ASCII is the same in both: a JSON line's reading costs 22% less (604 -> 472 ns).
    if (IsAscii(bytes))
        return std::string(bytes);
    return EncodeUtf8(FromCodePage(bytes));
}

std::string CodePageToUtf8(std::string&& bytes)
{
    if (IsAscii(bytes))
        return std::move(bytes);
    return EncodeUtf8(FromCodePage(bytes));
}

} // namespace OrvaneText
