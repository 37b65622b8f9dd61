// The texts of the two front ends and the engine's code page.
//
// The engine reads and writes Windows-1252 (Windows Western), one byte per
// character. Every code point of a Unicode text becomes exactly one byte: a
// character that the code page cannot hold becomes '?', except three that
// numbers pasted from other programs hold: the minus sign U+2212 becomes '-',
// the narrow no-break space U+202F and the thin space U+2009 become the
// no-break space 0xA0. Byte k of an encoded text therefore stands for code
// point k of the Unicode text, which is how the engine's positions map back
// to what the user typed.
#ifndef ORVANETEXT_CODEPAGE_H
#define ORVANETEXT_CODEPAGE_H

#include <string>
#include <string_view>

namespace OrvaneText
{

// One byte per code point; a code point outside the code page becomes '?'
// (U+2212 '-', U+202F and U+2009 0xA0).
std::string ToCodePage(std::u32string_view text);
// One code point per byte; the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the C1 control of the same value.
std::u32string FromCodePage(std::string_view bytes);

// UTF-8 decoding in which every byte that is not part of a well-formed
// sequence becomes one U+FFFD, so that it counts as one code point.
std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);

// An engine text (expression, name, message) as UTF-8.
std::string CodePageToUtf8(std::string_view bytes);
// The same, taking over the storage of an ASCII text.
std::string CodePageToUtf8(std::string&& bytes);

} // namespace OrvaneText

#endif // ORVANETEXT_CODEPAGE_H
