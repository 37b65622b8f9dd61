// The front ends' blanks are exactly the characters the engine passes over
// between two tokens.
#include <OrvaneText/Blanks.h>

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// A blank separates two numbers, of which the engine passes over the second
// ("(2 3)" is 2, with the 3 ignored), and it is passed over between a number
// and an operator ("5 -3" is 2, nothing ignored). No other character does
// both: a digit or a period joins the numbers, a letter or ';' makes the
// first an error, '!' and ')' change the second.
bool EnginePassesOver(char c)
{
    COrvaneParser parser;
    long lPos = 0;
    long lLength = 0;
    try
    {
        if (parser.Evaluate(std::string("(2") + c + "3)") != 2 || !parser.GetIgnoredInput(lPos, lLength) ||
            lPos != 3 || lLength != 1)
            return false;
        return parser.Evaluate(std::string("5") + c + "-3") == 2 && !parser.GetIgnoredInput(lPos, lLength);
    }
    catch (...)
    {
        return false;
    }
}

TEST(EngineBlank, IsWhatTheEnginePassesOver)
{
    for (int i = 0; i < 256; ++i)
    {
        const char c = static_cast<char>(i);
        EXPECT_EQ(OrvaneText::IsEngineBlank(c), EnginePassesOver(c)) << "byte " << i;
        EXPECT_EQ(OrvaneText::IsEngineBlank(static_cast<char32_t>(i)), OrvaneText::IsEngineBlank(c)) << i;
    }
    // Unicode's other blanks are characters the engine does not know.
    for (char32_t ch : {U'\u00A0', U'\u2003', U'\u3000', U'\u0085', U'\U00010020'})
        EXPECT_FALSE(OrvaneText::IsEngineBlank(ch)) << static_cast<unsigned>(ch);
}

} // namespace
