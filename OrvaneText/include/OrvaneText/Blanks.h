// The characters the engine passes over between tokens: the space and the
// controls from tab to carriage return, the "C" locale's white space, in
// whatever locale the process runs. Front ends use the same test where they
// decide that a line holds nothing to evaluate or trim what the engine
// ignored.
#ifndef ORVANETEXT_BLANKS_H
#define ORVANETEXT_BLANKS_H

namespace OrvaneText
{

constexpr bool IsEngineBlank(char32_t ch)
{
    return ch == U' ' || (ch >= U'\t' && ch <= U'\r');
}

// A byte of the code page, or of a UTF-8 or single-byte text: no byte above
// 0x7F is a blank.
constexpr bool IsEngineBlank(char ch)
{
    return IsEngineBlank(static_cast<char32_t>(static_cast<unsigned char>(ch)));
}

} // namespace OrvaneText

#endif // ORVANETEXT_BLANKS_H
