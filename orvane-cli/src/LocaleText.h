// The terminal's side of the text: bytes in the user's locale encoding in,
// code points to the engine's converter, bytes in the same encoding out.
#ifndef ORVANECLI_LOCALETEXT_H
#define ORVANECLI_LOCALETEXT_H

#include <string>
#include <string_view>

class CLocaleText
{
public:
    // Reads LC_CTYPE as the program set it. The C and POSIX locales (whose
    // character set is ASCII) are taken as UTF-8.
    CLocaleText();

    bool IsUtf8() const { return m_bUtf8; }

    // A byte that does not start a well-formed character becomes one U+FFFD.
    std::u32string Decode(std::string_view bytes) const;
    // Control characters (C0 but tab, DEL, C1) become '?', and so does a
    // character the output encoding cannot hold: what is printed never
    // moves the terminal.
    std::string Encode(std::u32string_view text) const;
    // The same for a UTF-8 text, such as the result line.
    std::string FromUtf8(std::string_view strUtf8) const;
    // The characters FromUtf8 prints, as UTF-8 whatever the locale.
    std::string PrintedAsUtf8(std::string_view strUtf8) const;
    // Printable ASCII and tab, which every ASCII-based encoding prints as they are.
    static bool IsPlainAscii(std::string_view bytes);
    // Bytes in the locale encoding (a file name, an argument) made safe to print.
    std::string Printable(std::string_view bytes) const { return Encode(Decode(bytes)); }

private:
    bool m_bUtf8 = true;
};

#endif // ORVANECLI_LOCALETEXT_H
