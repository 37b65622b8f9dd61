// Value texts, the exact text and the result line of one evaluation.
#include <OrvaneText/CodePage.h>
#include <OrvaneText/ResultText.h>

#include <OrvaneParser/OrvaneParser.h>

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace OrvaneText;

// The reference text for ValueText. It writes the number under a private "C" locale, so the
// decimal point stays a point whatever setlocale has put in force for the process.
std::string PrintfFixed8(double dValue)
{
    // Created on the first call and then kept, as the caller comes here for tens of thousands of
    // values. The null base makes newlocale build a fresh object instead of changing an existing
    // one.
    static locale_t s_classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(s_classic);
    // The longest text is that of the most negative double: a sign, 309 digits, the point and 8
    // decimals, 319 characters and the closing null, so 400 is enough.
    char buffer[400];
    std::snprintf(buffer, sizeof(buffer), "%.8f", dValue);
    // Without this the thread would keep its own "C" locale after the first call, which hides the
    // one chosen by setlocale, and ValueText would no longer be tested under the decimal comma.
    uselocale(previous);
    return buffer;
}

// ValueText is "%.8f" with its zeros cut: the same digits as the C library's
// printf, for awkward values and for many random bit patterns, also while a
// locale with a decimal comma is in force.
TEST(ValueText, MatchesPrintfDigitForDigit)
{
    // Ties that are only ties in decimal: 0.000000005 has no exact double, so the stored binary
    // value decides which way the eighth decimal rounds. The other rows cover a sign left on a
    // rounded zero, very long integers and texts without digits.
    std::vector<double> vecValues = {0.0,
                                     -0.0,
                                     1.0 / 3,
                                     2.5,
                                     0.000000005,
                                     0.000000015,
                                     0.000000025,
                                     -0.000000004,
                                     1.000000005,
                                     1e22,
                                     1e300,
                                     std::numeric_limits<double>::max(),
                                     -std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     -std::numeric_limits<double>::quiet_NaN()};
    // The fixed seed gives the same values on every run, so a mismatch can be reproduced.
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i)
        vecValues.push_back(std::bit_cast<double>(random()));
    // Values with exactly nine decimals hit the rounding of the eighth.
    for (int i = 0; i < 20000; ++i)
        vecValues.push_back(static_cast<double>(random() % 100000000000) / 1e9);

    // setlocale returns null and changes nothing when the locale is not installed. The comparison
    // then runs under the locale already in force, and the missing locale counts as a failure only
    // where ORVANE_REQUIRE_DE_LOCALE is "1".
    const bool bGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const char* pszRequired = std::getenv("ORVANE_REQUIRE_DE_LOCALE");
    if (!bGerman && pszRequired && std::string(pszRequired) == "1")
        ADD_FAILURE() << "locale de_DE.UTF-8 is not installed";
    // The texts are compared, not the numbers, so the sign of a zero counts and a NaN can match.
    // The message gives the bit pattern, which identifies a value exactly where a printed decimal
    // might not.
    for (double dValue : vecValues)
        ASSERT_EQ(ValueText(dValue), TrimTrailingZeros(PrintfFixed8(dValue)))
            << std::bit_cast<std::uint64_t>(dValue);
    // setlocale acts on the whole process, so tests that run later in it would otherwise inherit
    // the German locale.
    std::setlocale(LC_ALL, "C");

    // Literal expectations that do not lean on printf. A whole number keeps its point after its
    // zeros are cut.
    EXPECT_EQ(ValueText(std::pow(2, 40)), "1099511627776.");
    EXPECT_EQ(ValueText(1.0 / 3), "0.33333333");
    // The value rounds to zero at eight decimals, yet its sign stays in the text.
    EXPECT_EQ(ValueText(-0.000000004), "-0.");
    EXPECT_EQ(ValueText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(ValueText(-std::numeric_limits<double>::quiet_NaN()), "-nan");
}

// One row checks two functions, each given the same input on its own; neither gets the other's
// result.
struct STextCase
{
    const char* pszIn;
    // Zeros go only when they follow a point, and the point itself stays: "2.00000000" becomes
    // "2.", while "1000" keeps its zeros.
    const char* pszTrimmed;
    // Groups of three are counted leftwards from the point, or from the end if there is none. The
    // fraction stays ungrouped and a sign is no digit: "-123456." gives "-123 456.", not "- 123
    // 456.".
    const char* pszGrouped;
};

TEST(ValueText, TrimAndGroup)
{
    // The grouped column is the text in the first column grouped.
    const STextCase arrCases[] = {
        {"2.50000000", "2.5", "2.50000000"},
        {"2.00000000", "2.", "2.00000000"},
        {"100.00000000", "100.", "100.00000000"},
        {"-0.00000000", "-0.", "-0.00000000"},
        {"1000", "1000", "1 000"},
        {"", "", ""},
        {"1234567.5", "1234567.5", "1 234 567.5"},
        {"123.", "123.", "123."},
        {"1234.", "1234.", "1 234."},
        {"12345678.125", "12345678.125", "12 345 678.125"},
        {"-123456.", "-123456.", "-123 456."},
        {"-1234.000", "-1234.", "-1 234.000"},
        {"inf", "inf", "inf"},
        {"-nan", "-nan", "-nan"},
        {"1000.0001000", "1000.0001", "1 000.0001000"},
    };
    for (const STextCase& c : arrCases)
    {
        // Names the row in a failure message, since both checks below look alike for every row.
        SCOPED_TRACE(c.pszIn);
        EXPECT_EQ(TrimTrailingZeros(c.pszIn), c.pszTrimmed);
        EXPECT_EQ(GroupThousands(c.pszIn), c.pszGrouped);
    }
}

// The exact text has the fewest significant digits that read back through
// the engine to the same bits, written out without exponent or grouping.
TEST(ExactText, FewestDigitsThatReadBackToTheSameDouble)
{
    // The digits, then so many zeros, then the rest.
    auto withZeros = [](std::string strHead, std::size_t nZeros, std::string_view strTail = "")
    { return strHead.append(nZeros, '0').append(strTail); };
    // The expected text is a std::string because some rows are put together at run time from a
    // head, a run of zeros and a tail.
    struct SCase
    {
        const char* pszExpression;
        std::string strExact;
    };
    // The zero counts follow from the magnitude. 2^-1074 is about 4.9e-324, shortest as 5e-324, so
    // 323 zeros stand between the point and the 5. The largest double has 309 digits: the 18
    // written out and 291 zeros.
    const SCase arrCases[] = {
        {"1/3", "0.3333333333333333"},
        {"2^40", "1099511627776"},
        {"1/10^10", "0.0000000001"},
        {"-0.5", "-0.5"},
        {"-0", "-0"},
        {"0", "0"},
        {"0.1+0.2", "0.30000000000000004"},
        {"10^100", withZeros("1", 100)},
        {"-(10^100)", withZeros("-1", 100)},
        {"10^22", withZeros("1", 22)},
        {"2^53+2", "9007199254740994"},
        {"123.456", "123.456"},
        {"1.5*10^20", "150000000000000000000"},
        {"2^1023*1.9999999999999998", withZeros("179769313486231570", 291)},
        {"2^-1074", withZeros("0.", 323, "5")},
        {"(2-2^-52)*2^1023", withZeros("179769313486231570", 291)},
        {"1/3^50", withZeros("0.", 23, "13929555690985384")},
        {"-sqrt(2)", "-1.4142135623730951"},
        {"2^-30", "0.0000000009313225746154785"},
    };
    COrvaneParser parser;
    for (const SCase& c : arrCases)
    {
        SCOPED_TRACE(c.pszExpression);
        const double dValue = parser.Evaluate(c.pszExpression);
        const std::string strExact = ExactText(dValue);
        EXPECT_EQ(strExact, c.strExact);
        // Bits are compared because == takes 0 and -0 as equal; the "-0" row would pass even if
        // the sign were lost on the way back.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parser.Evaluate(strExact)),
                  std::bit_cast<std::uint64_t>(dValue))
            << strExact;
    }
    // Values that are not finite have no digits to write, so they are checked by name only and not
    // read back.
    EXPECT_EQ(ExactText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(ExactText(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// The shortest significant digits by another road: the first precision at
// which printf's correctly rounded digits read back to the same double.
std::string ShortestDigitsByPrintf(double dValue)
{
    // Both snprintf and strtod below depend on the locale. Under a decimal comma strtod would stop
    // at a point and read only the first digit.
    static locale_t s_classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(s_classic);
    char buffer[64];
    // The precision counts digits after the point, so 0 means one significant digit and 16 means
    // seventeen, which is enough for any finite double. The last pass therefore leaves usable
    // digits in the buffer. 0.5 stops at once with "5e-01", while 0.1+0.2 needs all seventeen.
    for (int nPrecision = 0; nPrecision < 17; ++nPrecision)
    {
        std::snprintf(buffer, sizeof buffer, "%.*e", nPrecision, dValue);
        if (std::strtod(buffer, nullptr) == dValue)
            break;
    }
    uselocale(previous);
    // Keeps the part before the exponent; with its point and sign removed, only digits are left.
    // 1.5e20 is written "1.5e+20" and gives "15".
    std::string strDigits(buffer, std::strchr(buffer, 'e'));
    std::erase(strDigits, '.');
    std::erase(strDigits, '-');
    // For zero nothing but '0' is found, npos + 1 wraps to 0 and the whole text is erased. The
    // test below reduces a zero to an empty text as well, so the two still agree.
    strDigits.erase(strDigits.find_last_not_of('0') + 1);
    return strDigits;
}

// Random bit patterns over the whole range, subnormals included: each exact
// text is plain digits with at most a sign and a point, has the fewest
// significant digits, and the engine reads it back to the same bits.
TEST(ExactText, RandomDoublesReadBackToTheSameBits)
{
    std::mt19937_64 random(14052026);
    COrvaneParser parser;
    int nChecked = 0;
    while (nChecked < 10000)
    {
        const double dValue = std::bit_cast<double>(random());
        // A pattern with all exponent bits set is an infinity or a NaN, which has no exact digits.
        // It is skipped before the count, so 10000 finite values are really checked.
        if (!std::isfinite(dValue))
            continue;
        ++nChecked;
        const std::string strExact = ExactText(dValue);
        // Rules out an exponent, a plus sign and grouping blanks.
        ASSERT_EQ(strExact.find_first_not_of("-.0123456789"), std::string::npos) << strExact;
        // Reduces the plain text to its significant digits. The point goes first, so that the
        // zeros on both sides of it form one leading run: "0.0000000009313225746154785" becomes
        // "9313225746154785". Trailing zeros of an integer only give its size:
        // "150000000000000000000" becomes "15".
        std::string strSignificant = strExact;
        std::erase(strSignificant, '.');
        std::erase(strSignificant, '-');
        strSignificant.erase(0, strSignificant.find_first_not_of('0'));
        strSignificant.erase(strSignificant.find_last_not_of('0') + 1);
        ASSERT_EQ(strSignificant, ShortestDigitsByPrintf(dValue)) << strExact;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(parser.Evaluate(strExact)),
                  std::bit_cast<std::uint64_t>(dValue))
            << strExact;
    }
}

// The input is in code points and the expected line in UTF-8, the two forms that EvaluateLine
// takes and gives.
struct SLineCase
{
    // A string with its own length, not a pointer, because one row has a null character in the
    // middle that must not end the line.
    std::u32string line;
    std::string strLine;
};

// The result line of values, warnings and ignored text, as the window shows it.
TEST(EvaluateLine, ResultLineOfValues)
{
    // A blank joins digits only when groups of exactly three follow: "1 000 000" is one number,
    // but "12 34" stops at 12. Quoted ignored text is cut after 24 code points, not bytes: ')' and
    // 23 letters appear whole, while a 25th character brings "...". 10^24 shows the digits of the
    // nearest double, hence 999 999 999 999 999 983 222 784.
    const SLineCase arrCases[] = {
        {U"2", "2."},
        {U"1/3", "0.33333333"},
        {U"2^40", "1 099 511 627 776."},
        {U"-123456", "-123 456."},
        {U"0^0", "1. ; Warning: 0^0 replaced by 1"},
        {U"1e300*1e300", "inf ; Warning: the result is not a finite number"},
        {U"2e3e*1", "2 000. ; Warning: text ignored ('e*1')"},
        {U"2,5", "2. ; Warning: text ignored (',5')"},
        {U"176 366.71428571", "176 366.71428571"},
        {U"1234 567", "1 234. ; Warning: text ignored ('567')"},
        {U"2 3 + 1", "3. ; Warning: text ignored ('3')"},
        {U"0^0 x", "1. ; Warning: 0^0 replaced by 1 ; Warning: text ignored ('x')"},
        {U"2+3)  ", "5. ; Warning: text ignored (')')"},
        {U"1 \t", "1."},
        {U"1;", "1."},
        {U"1; \t ", "1."},
        {U"1;2", "1. ; Warning: text ignored ('2')"},
        {std::u32string(U"7\0"
                        U"8",
                        3),
         "7. ; Warning: text ignored ('8')"},
        {U"1 ) abcdefghijklmnopqrstuvwxyz", "1. ; Warning: text ignored (') abcdefghijklmnopqrstuv...')"},
        {U"1 )abcdefghijklmnopqrstuvw", "1. ; Warning: text ignored (')abcdefghijklmnopqrstuvw')"},
        {U"4 )\u00E9\U0001F600\u4E2D ", "4. ; Warning: text ignored (')\u00E9\U0001F600\u4E2D')"},
        {U"4 )\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
         "4. ; Warning: text ignored (')\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
         "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600...')"},
        {U"90\u00B0", "1.57079633"},
        {U"1 000 000", "1 000 000."},
        {U"12 34", "12. ; Warning: text ignored ('34')"},
        {U"2 3 + 4 5", "6. ; Warning: text ignored ('3')"},
        {U"(1 2 3) 4", "1. ; Warning: text ignored ('2 3')"},
        {U"1 000 000 000 000 000 000 000 000", "999 999 999 999 999 983 222 784."}, // 10^24
        {U"1 000 000 000 000 000 000 000 00", "1 000 000 000 000 000 000 000. ; Warning: text ignored ('00')"},
        // Pasted numbers: grouped with any of four blanks, scientific, the
        // minus sign and the multiplication and division signs.
        {U"1\u00A0000\u202F000\u2009000 + 1", "1 000 000 001."},
        {U"1.3929555690985384e-24", "0. ; Warning: the value 1.3929555690985384e-24 is shown as 0"},
        {U"2.5E+10 \u00D7 2", "50 000 000 000."},
        {U"6\u00F74\u22121", "0.5"},
        {U"\u22121e309", "-inf ; Warning: the result is not a finite number"},
        {U"1e-400", "0."},

        // The value's own warnings come after the engine's and before the ignored text.
        {U"171!", "inf ; Warning: the result is not a finite number"},
        {U"ln(0)", "-inf ; Warning: the result is not a finite number"},
        {U"(-2)^0.5", "-nan ; Warning: the result is not a finite number"},
        {U"0^0*10^400", "inf ; Warning: 0^0 replaced by 1 ; Warning: the result is not a finite number"},
        {U"171! x", "inf ; Warning: the result is not a finite number ; Warning: text ignored ('x')"},
        {U"1/3^50", "0. ; Warning: the value 1.3929555690985384e-24 is shown as 0"},
        {U"2^-30", "0. ; Warning: the value 9.313225746154785e-10 is shown as 0"},
        {U"-(2^-30)", "-0. ; Warning: the value -9.313225746154785e-10 is shown as 0"},
        {U"0.000000004 x", "0. ; Warning: the value 4e-09 is shown as 0 ; Warning: text ignored ('x')"},
        {U"0^0*2^-40",
         "0. ; Warning: 0^0 replaced by 1 ; Warning: the value 9.094947017729282e-13 is shown as 0"},
        {U"2^-1074", "0. ; Warning: the value 5e-324 is shown as 0"},
        {U"0.000000005", "0.00000001"},
        {U"0", "0."},
        {U"-0", "-0."},
        {U"10^-8", "0.00000001"},
    };
    for (const SLineCase& c : arrCases)
    {
        SCOPED_TRACE(EncodeUtf8(c.line));
        // A new engine for each row, so no variable or earlier answer can influence the next one.
        COrvaneParser parser;
        const SOutcome outcome = EvaluateLine(parser, c.line);
        EXPECT_EQ(outcome.strLine, c.strLine);
        // Holds for the infinite and NaN rows too: these are values with a warning, not errors.
        EXPECT_TRUE(outcome.bValue);
        EXPECT_FALSE(outcome.bError);
    }
}

// Every error family, the message in UTF-8, the position in code points.
TEST(EvaluateLine, ResultLineOfErrors)
{
    struct SCase
    {
        std::u32string line;
        std::string strLine;
        const char* pszFamily;
        long lPos;
    };
    // The message of the last row begins with "Warning:", yet it arrives as an error and leaves
    // the list of warnings empty.
    const SCase arrCases[] = {
        {U"", "Syntax error 1004 : Mathematic expression expected", "Syntax", 0},
        {U"2+\u20AC", "Syntax error 1001 : Unexpected character '\u20AC'", "Syntax", 3},
        // A character the code page lacks is quoted as typed; a '?' typed stays one.
        {U"\U0001F600", "Syntax error 1001 : Unexpected character '\U0001F600'", "Syntax", 1},
        {U"5\u22123\u2010", "Syntax error 1001 : Unexpected character '\u2010'", "Syntax", 4},
        // A narrow no-break or thin space that is not between groups is quoted as typed.
        {U"1\u202F00", "Syntax error 1001 : Unexpected character '\u202F'", "Syntax", 2},
        {U"2 * \u2009", "Syntax error 1001 : Unexpected character '\u2009'", "Syntax", 5},
        {U"1\u2008000", "Syntax error 1001 : Unexpected character '\u2008'", "Syntax", 2},
        {U"2 \u00A0", "Syntax error 1001 : Unexpected character '\u00A0'", "Syntax", 3},
        {U"5\u00D7", "Syntax error 1004 : Mathematic expression expected", "Syntax", 2},
        {U"\u00F75", "Syntax error 1004 : Mathematic expression expected", "Syntax", 1},
        {U"1 + 2 * \u4E2D?", "Syntax error 1001 : Unexpected character '\u4E2D'", "Syntax", 9},
        {U"1 + ?\u4E2D", "Syntax error 1001 : Unexpected character '?'", "Syntax", 5},
        {U"\uFFFD", "Syntax error 1001 : Unexpected character '\uFFFD'", "Syntax", 1},
        {U"1 + # \u4E2D", "Syntax error 1001 : Unexpected character '#'", "Syntax", 5},
        {U"1/0", "Mathematic error 2001 : Division by 0", "Mathematic", 3},
        {U"foo(1)", "Function error 3001 : Unknown function called ('foo')", "Function", 4},
        {U"logn(1)", "Parameter error 4001 : Too few parameters. ',' expected", "Parameter", 7},
        {U"y + 1", "Variable error 5003 : Undefined variable 'y'", "Variable", 3},
        {U"Ans(1)", "Domain error 6001 : The answer requested was not found", "Domain", 6},
        {U"sum(1,2,3,4)", "Parser error 9001 : Warning: Function not supported yet ('sum')", "Parser", 12},
    };
    for (const SCase& c : arrCases)
    {
        SCOPED_TRACE(EncodeUtf8(c.line));
        COrvaneParser parser;
        const SOutcome outcome = EvaluateLine(parser, c.line);
        EXPECT_EQ(outcome.strLine, c.strLine);
        EXPECT_TRUE(outcome.bError);
        EXPECT_FALSE(outcome.bValue);
        EXPECT_FALSE(outcome.bUnknown);
        EXPECT_FALSE(outcome.bIgnored);
        EXPECT_TRUE(outcome.vecWarnings.empty());
        EXPECT_EQ(outcome.strFamily, c.pszFamily);
        // Skips the six characters of "error " and lets stoi stop at the blank after the digits,
        // so "Syntax error 1004 : ..." gives 1004.
        EXPECT_EQ(outcome.nErrorNumber, std::stoi(c.strLine.substr(c.strLine.find("error ") + 6)));
        // The separate fields must add up to the displayed line, so a script can use either.
        EXPECT_EQ(outcome.strLine, outcome.strFamily + " error " + std::to_string(outcome.nErrorNumber) +
                                       " : " + outcome.strMessage);
        EXPECT_EQ(outcome.lErrorPos, c.lPos);
    }
}

// What scripts read besides the line: value, warnings, ignored text and its
// place, and the engine's state carried from one line to the next.
TEST(EvaluateLine, OutcomeFields)
{
    // One engine serves both lines on purpose: the second uses the variable and the answer left by
    // the first.
    COrvaneParser parser;
    SOutcome outcome = EvaluateLine(parser, U"v=0^0  ) \U0001F600 1234567890123456789012345 ");
    EXPECT_EQ(outcome.dValue, 1.0);
    EXPECT_EQ(outcome.vecWarnings,
              (std::vector<std::string>{"Warning: 0^0 replaced by 1",
                                        "Warning: text ignored (') \U0001F600 12345678901234567890...')"}));
    EXPECT_TRUE(outcome.bIgnored);
    // Counted from 0, unlike an error position: "v=0^0" takes 0 to 4, the two blanks 5 and 6, and
    // the parenthesis is at 7.
    EXPECT_EQ(outcome.lIgnoredPos, 7);
    // The field holds all of the ignored text without the blank at its end. Only the warning is
    // shortened, to ") ", the emoji, a blank and 20 digits, 24 code points together.
    EXPECT_EQ(outcome.strIgnoredText, ") \U0001F600 1234567890123456789012345");

    // Ans(1) and v are both 1 from the line before and the middle term is 0, so the sum is 2.
    outcome = EvaluateLine(parser, U"Ans(1)*v+0\u00B0+1");
    EXPECT_EQ(outcome.strLine, "2.");
    EXPECT_TRUE(outcome.vecWarnings.empty());
    EXPECT_FALSE(outcome.bIgnored);
    // 0 is also what stands here when nothing was ignored, so bIgnored has to be asked first.
    EXPECT_EQ(outcome.lIgnoredPos, 0);
    // The history keeps the expression in the engine's single-byte code page: the degree sign is
    // the one byte B0, not the two bytes of UTF-8.
    EXPECT_EQ(parser.GetAnswersHistory().front().strExpression, "Ans(1)*v+0\xB0+1");
}

// The value's own warnings are outcome warnings like the engine's, in the
// order of the line, while the value itself is kept as computed.
TEST(EvaluateLine, ValueWarningsAreOutcomeWarnings)
{
    COrvaneParser parser;
    SOutcome outcome = EvaluateLine(parser, U"0^0*2^-40 )");
    EXPECT_TRUE(outcome.bValue);
    // A power of two is exact in a double, so plain equality holds. The value is not rounded to
    // the 0 that the line shows.
    EXPECT_EQ(outcome.dValue, std::ldexp(1.0, -40));
    EXPECT_EQ(outcome.vecWarnings,
              (std::vector<std::string>{"Warning: 0^0 replaced by 1",
                                        "Warning: the value 9.094947017729282e-13 is shown as 0",
                                        "Warning: text ignored (')')"}));
    // The line can be rebuilt from the outcome's own fields, so the list must hold each displayed
    // warning in display order.
    EXPECT_EQ(outcome.strLine, ResultLine(GroupThousands(ValueText(outcome.dValue)), outcome.vecWarnings));

    outcome = EvaluateLine(parser, U"nCp(10, 2) * 171!");
    EXPECT_TRUE(outcome.bValue);
    EXPECT_FALSE(outcome.bError);
    // 171! is beyond the largest double, and the factor before it leaves the product infinite.
    EXPECT_EQ(outcome.dValue, std::numeric_limits<double>::infinity());
    EXPECT_EQ(outcome.vecWarnings, std::vector<std::string>{"Warning: the result is not a finite number"});
    // The engine keeps it as an answer like any value.
    EXPECT_EQ(parser.GetAnswersHistory().size(), 2u);
}

// The separator " ; " stands before each warning and not after the last one.
TEST(ResultLine, JoinsTheValueTextAndEachWarning)
{
    EXPECT_EQ(ResultLine("1 024.", {}), "1 024.");
    const std::vector<std::string> vecWarnings = {"Warning: a", "Warning: b"};
    EXPECT_EQ(ResultLine("-0.", vecWarnings), "-0. ; Warning: a ; Warning: b");
    // An empty value text does not drop the separator. The span passes only the first warning, so
    // "Warning: b" must not appear.
    EXPECT_EQ(ResultLine("", std::span(vecWarnings).first(1)), " ; Warning: a");
}

// A preview is the outcome of the same line evaluated, without its effects.
TEST(PreviewLine, SameOutcomeWithoutEffects)
{
    // The lines include an assignment inside a function's argument, ignored text, an infinite
    // result and errors. "(y = 2) + zz" assigns before it fails, so a preview must undo or avoid
    // effects on that path as well.
    const std::u32string arrLines[] = {U"x = 5", U"sin(x = 0) + x", U"1/3^50 7", U"171!", U"(y = 2) + zz",
                                       U"0^0",   U"5\u22123",       U"1/0"};
    for (const std::u32string& line : arrLines)
    {
        SCOPED_TRACE(EncodeUtf8(line));
        COrvaneParser previewed;
        // Gives x a known value and the history one entry; a preview that wrote through would
        // change either of them.
        previewed.Evaluate("x = 1");
        const SOutcome preview = PreviewLine(previewed, line);
        EXPECT_EQ(previewed.GetAnswersHistory().size(), 1u);
        EXPECT_EQ(previewed.GetVariables().at("x"), 1.0);
        EXPECT_EQ(previewed.GetVariables().count("y"), 0u);

        // A second engine with the same start, because evaluating on the first would mix the
        // effects of both calls.
        COrvaneParser evaluated;
        evaluated.Evaluate("x = 1");
        const SOutcome outcome = EvaluateLine(evaluated, line);
        EXPECT_EQ(preview.strLine, outcome.strLine);
        EXPECT_EQ(preview.vecWarnings, outcome.vecWarnings);
        EXPECT_EQ(preview.bError, outcome.bError);
        EXPECT_EQ(preview.lErrorPos, outcome.lErrorPos);
        // Compared as bits so that a difference in the sign of zero, or in a NaN, is not missed or
        // misjudged.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(preview.dValue), std::bit_cast<std::uint64_t>(outcome.dValue));
        if (preview.bError)
        {
            // Only the error case is checked: the evaluation above did not ask for a reading, so
            // there is none to compare a successful preview with.
            EXPECT_EQ(preview.strReading, "");
        }
    }
}

// Asking for the reading does not evaluate twice: the line's effects happen
// once, and its outcome is the one without the reading.
TEST(EvaluateLine, WithItsReadingTheEffectsHappenOnce)
{
    // x goes from 1 to 2 with the plain line, stays 2 through the preview and reaches 3 with the
    // last line. If asking for the reading evaluated a second time, x would end at 4.
    COrvaneParser parser;
    EvaluateLine(parser, U"x = 1");
    const SOutcome plain = EvaluateLine(parser, U"x = x + 1");
    EXPECT_EQ(plain.strReading, "");
    const std::string strPreviewReading = PreviewLine(parser, U"x = x + 1").strReading;
    const SOutcome read = EvaluateLine(parser, U"x = x + 1", true);
    EXPECT_EQ(read.dValue, 3.0);
    EXPECT_EQ(parser.GetVariables().at("x"), 3.0);
    // One answer for each of the three evaluated lines; the preview adds none.
    EXPECT_EQ(parser.GetAnswersHistory().size(), 3u);
    EXPECT_EQ(read.strLine, "3.");
    EXPECT_EQ(read.strReading, strPreviewReading);

    // After an error there is no reading; the assignment before it stays.
    const SOutcome failed = EvaluateLine(parser, U"(x = 7) + undefined_name", true);
    EXPECT_TRUE(failed.bError);
    EXPECT_EQ(failed.strReading, "");
    // Evaluation runs from left to right and does not roll back: x is already 7 when the undefined
    // name stops the line. The failed line adds no answer to the history.
    EXPECT_EQ(parser.GetVariables().at("x"), 7.0);
    EXPECT_EQ(parser.GetAnswersHistory().size(), 3u);
}

// The reading in UTF-8, as the engine reads the line.
TEST(PreviewLine, GivesTheReadingInUtf8)
{
    COrvaneParser parser;
    // An empty reading for a plain valid sum means that the engine has none to give, so the test
    // is skipped. The test above holds even then, since it compares two readings that would both
    // be empty.
    if (PreviewLine(parser, U"1+1").strReading.empty())
        GTEST_SKIP() << "this engine gives no reading yet";
    struct SCase
    {
        std::u32string line;
        const char* pszReading;
    };
    // Ignored text is left out of a reading: "1 000 00" reads as "1 000". A narrow no-break space
    // between groups comes back as U+00A0, and redundant parentheses disappear.
    const SCase arrCases[] = {
        {U"1+2*3", "1 + (2 * 3)"}, {U"-30\u00B0", "(-30)\u00B0"},     {U"2*10%4", "2 * (10 % 4)"},
        {U"1 000 00", "1 000"},    {U"sin(x=0)+x", "sin(x = 0) + x"}, {U"((1))", "1"},
        // numbers as typed, operators in ASCII
        {U"1\u202F000\u00D72", "1\u00A0000 * 2"}, {U"6\u00F7\u22122e3", "6 / (-2e3)"},
    };
    for (const SCase& c : arrCases)
    {
        SCOPED_TRACE(EncodeUtf8(c.line));
        // The preview comes first and the evaluation second, on the same engine; both ways must
        // lead to the same reading.
        EXPECT_EQ(PreviewLine(parser, c.line).strReading, c.pszReading);
        EXPECT_EQ(EvaluateLine(parser, c.line, true).strReading, c.pszReading);
    }
    EXPECT_EQ(PreviewLine(parser, U"1/0").strReading, "");
}
} // namespace
