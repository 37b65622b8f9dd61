// The code page conversion against the C library's iconv, which the window
// used before: every byte, every code point of the BMP, and some beyond.
#include <OrvaneText/CodePage.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

namespace
{
using namespace OrvaneText;

// The iconv conversion as the window did it: a character without a byte
// becomes '?', an undefined byte the code point of its own value.
std::string IconvToCodePage(const std::u32string& text)
{
    // iconv_open takes the target first. Naming the byte order makes it match the low-byte-first
    // split below on any host.
    iconv_t cd = iconv_open("WINDOWS-1252", "UTF-32LE");
    std::vector<char> in;
    for (char32_t cp : text)
        for (int i = 0; i < 4; ++i)
            in.push_back(static_cast<char>((cp >> (8 * i)) & 0xFF));
    std::string result;
    char* pIn = in.data();
    std::size_t nIn = in.size();
    while (nIn > 0)
    {
        char buffer[256];
        char* pOut = buffer;
        std::size_t nOut = sizeof(buffer);
        const std::size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        result.append(buffer, static_cast<std::size_t>(pOut - buffer));
        // E2BIG only means that the 256-byte buffer is full: its content is already appended and
        // the loop goes on. On any other error pIn stands at the refused character, whose 4 bytes
        // are skipped below.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
        {
            result.push_back('?');
            pIn += 4;
            nIn = nIn >= 4 ? nIn - 4 : 0;
        }
    }
    iconv_close(cd);
    return result;
}

std::u32string IconvFromCodePage(const std::string& bytes)
{
    iconv_t cd = iconv_open("UTF-32LE", "WINDOWS-1252");
    std::u32string result;
    for (char ch : bytes)
    {
        char* pIn = &ch;
        std::size_t nIn = 1;
        unsigned char out[4] = {};
        char* pOut = reinterpret_cast<char*>(out);
        std::size_t nOut = sizeof(out);
        // Each byte is converted by a call of its own, so a refused one does not disturb the next.
        if (iconv(cd, &pIn, &nIn, &pOut, &nOut) == static_cast<std::size_t>(-1))
            result.push_back(static_cast<unsigned char>(ch));
        else
            result.push_back(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
    }
    iconv_close(cd);
    return result;
}

TEST(CodePage, EveryByteDecodesAsIconvDoesAndEncodesBack)
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    const std::u32string decoded = FromCodePage(bytes);
    EXPECT_EQ(decoded, IconvFromCodePage(bytes));
    // Fixed values that do not depend on iconv: a byte that changes its code point, one that keeps
    // it, and an undefined one.
    EXPECT_EQ(decoded[0x80], U'\u20AC');
    EXPECT_EQ(decoded[0xB0], U'\u00B0');
    EXPECT_EQ(decoded[0x81], U'\u0081');
    // The five undefined bytes decode to C1 controls, which the code page
    // cannot hold; every other byte comes back as itself.
    const std::string encoded = ToCodePage(decoded);
    for (int b = 0; b < 256; ++b)
    {
        const bool bUndefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(encoded[b], bUndefined ? '?' : static_cast<char>(b)) << "byte " << b;
    }
}

TEST(CodePage, EveryCodePointEncodesAsIconvDoes)
{
    std::u32string text;
    // Code points go in from 0 without a gap, surrogates included, so an index below 0x10000 is
    // the code point itself. The patches to the expected text below rely on that.
    for (char32_t cp = 0; cp < 0x10000; ++cp)
        text.push_back(cp);
    for (char32_t cp : {U'\U0001F600', U'\U0001F9EE', U'\U00020000', U'\U0010FFFF'})
        text.push_back(cp);
    const std::string encoded = ToCodePage(text);
    // One byte per character is what lets the engine's positions index the typed line.
    ASSERT_EQ(encoded.size(), text.size());
    // but for three characters of pasted numbers, which read as the engine's
    // minus and no-break space
    std::string expected = IconvToCodePage(text);
    ASSERT_EQ(expected.size(), text.size());
    expected[0x2212] = '-';
    expected[0x202F] = '\xA0';
    expected[0x2009] = '\xA0';
    // A failure prints only that the comparison is false, not two strings of 65540 bytes.
    EXPECT_TRUE(encoded == expected);
    EXPECT_EQ(ToCodePage(U"2\u00B0+\u20AC\U0001F600\u4E2D"), "2\xB0+\x80??");
    // The literals are split because a hex escape would take the zeros after it as more digits.
    // U+2012 and U+2008 resemble the converted characters but still become '?'.
    EXPECT_EQ(ToCodePage(U"5\u22123 \u2012 1\u202F000\u2009000\u2008"), "5-3 ? 1\xA0" "000\xA0" "000?");
    // One past the last Unicode code point.
    EXPECT_EQ(ToCodePage(std::u32string(1, char32_t{0x110000})), "?");
}

// The strings are held as objects with a length, not as pointers, so that a case can contain a
// NUL.
struct SUtf8Case
{
    const char* pszName;
    std::string strBytes;
    std::u32string strDecoded;
};

TEST(CodePage, Utf8MalformedBytesCountOneEach)
{
    // A malformed sequence yields one U+FFFD per byte, and decoding resumes at the next byte:
    // "\xE2\x82z" gives two and keeps the 'z'. The overlong case has 2 + 3 bytes, hence five. In
    // the NUL case the explicit length 3 keeps the text from ending at the NUL.
    const SUtf8Case arrCases[] = {
        {"ascii and multi-byte", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"a\u00E9\u20AC\U0001F600"},
        {"lone continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated sequence", "\xE2\x82z", U"\uFFFD\uFFFDz"},
        {"truncated at the end", "1\xF0\x9F\x98", U"1\uFFFD\uFFFD\uFFFD"},
        {"overlong", "\xC0\xAF\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"Latin-1 byte", "2\xB0", U"2\uFFFD"},
        {"NUL kept", std::string("1\0002", 3),
         std::u32string(U"1\0"
                        U"2",
                        3)},
    };
    for (const SUtf8Case& c : arrCases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(DecodeUtf8(c.strBytes), c.strDecoded);
    }
    // The characters sit at the edges of the UTF-8 lengths: U+07FF is the last of two bytes,
    // U+0800 and U+FFFF the first and last of three, U+10000 and U+10FFFF of four.
    const std::u32string text = U"x\u00B0\u07FF\u0800\uFFFF\U00010000\U0010FFFF";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
    // A lone surrogate has no UTF-8 form and is written as U+FFFD.
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
}
} // namespace
