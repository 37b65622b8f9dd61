// Conversions between Qt's Unicode text and the Windows Western code page
// (Windows-1252), by the table the terminal front end uses too (OrvaneText).
//
// Every character of a Unicode text becomes exactly one byte: a character
// that the code page cannot hold becomes its default character '?' (but for
// the minus sign and the narrow and thin spaces of pasted numbers, which
// become '-' and the no-break space). Byte k of the encoded text therefore
// stands for code point k of the Unicode text, which is how byte positions
// map back to the text.
#ifndef ORVANE_PLATFORM_CODEPAGE_H
#define ORVANE_PLATFORM_CODEPAGE_H

#include <string>

class QString;

namespace CodePage
{
std::string FromUnicode(const QString& text);
// Bytes the code page leaves undefined decode to the C1 control of the same
// value, as the Windows conversion does.
QString ToUnicode(const std::string& text);
// Index in UTF-16 units of the character that byte position lIndex of the
// encoded text stands for; positions past the end give the text's length.
int Utf16IndexOfByte(const QString& text, long lIndex);
// Byte position of UTF-16 index nIndex (inside a surrogate pair: its start).
long ByteIndexOfUtf16(const QString& text, int nIndex);
} // namespace CodePage

#endif // ORVANE_PLATFORM_CODEPAGE_H
