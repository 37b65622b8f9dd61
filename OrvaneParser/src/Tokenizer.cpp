// The tokenizer: one token per call, read from m_lIndex on.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace
{

using namespace orvane::detail;

inline CharClass ClassOf(char c)
{
    return kCharTable.entries[static_cast<unsigned char>(c)].cls;
}

// The classes of the characters that may lengthen a number: the blanks,
// 0xA0 (an other character) and the letters e and E.
constexpr unsigned kMayLengthen = (1u << kSpace) | (1u << kOther) | (1u << kLetter);

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The blanks between groups of digits: a space or a no-break space (0xA0).
inline bool IsGroupBlank(char c)
{
    return c == ' ' || c == '\xA0';
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits of a literal that a 64-bit integer always holds.
constexpr int kMaxFastDigits = 19;

// The double nearest to a text of digits with at most one period and maybe
// an exponent, as in the "C" locale: a period alone, with or without an
// exponent, is 0; beyond the largest double is infinity, below half the
// smallest one is 0. Rare and large; out of line, since inlined into the
// flattened grammar it would take a level of nesting from 288 bytes of stack
// to 1,072.
[[gnu::noinline]] double ConvertNumber(const char* first, const char* last)
{
    double dValue = 0.0;
    const auto result = std::from_chars(first, last, dValue);
    if (result.ec == std::errc() && result.ptr == last)
        return dValue;
    if (result.ec == std::errc::invalid_argument)
        return 0.0; // a period alone
    // Beyond the range of a double: let the C library round it, in the C locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(first, last);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

bool COrvaneParser::StepIndexForward()
{
    ++m_lIndex;
    if (static_cast<unsigned long>(m_lIndex) > m_strExpression.size() - 1)
    {
        m_bEndOfExpression = true;
        return true;
    }
    return false;
}

// The scanning loops below rely on the NUL that std::string keeps after the
// last character: it is neither white space nor part of a number or a name,
// so no loop runs past the end, and reaching the length is passing the last
// character.
TokenValue COrvaneParser::GetToken()
{
    if (m_bEndOfExpression || m_strExpression.empty())
        return m_CurrTok = TOKEN_END;

    const char* const pText = m_strExpression.data();
    const std::size_t nLength = m_strExpression.size();
    std::size_t i = static_cast<std::size_t>(m_lIndex);
    // Every blank is at most ' ', so most first characters need no lookup here.
    while (static_cast<unsigned char>(pText[i]) <= ' ' && ClassOf(pText[i]) == kSpace)
        ++i;
    if (i == nLength)
    {
        m_lIndex = static_cast<long>(i);
        m_bEndOfExpression = true;
        return m_CurrTok = TOKEN_END;
    }

    const long lStart = static_cast<long>(i);
    m_lTokenStart = lStart;
    const char chFirst = pText[i++];
    m_lIndex = static_cast<long>(i);
    if (i == nLength)
        m_bEndOfExpression = true;

    const SCharEntry entry = kCharTable.entries[static_cast<unsigned char>(chFirst)];
    switch (entry.cls)
    {
    case kOperator:
        return m_CurrTok = static_cast<TokenValue>(entry.token);
    case kEnd:
        return m_CurrTok = TOKEN_END;
    case kDigit:
    case kPeriod:
        ScanNumber(lStart);
        return m_CurrTok = TOKEN_NUMBER;
    case kLetter:
        ScanName(lStart);
        return m_CurrTok = TOKEN_NAME;
    default:
        m_CurrTok = TOKEN_END;
        throw CUnexpectedCharacterException(chFirst, static_cast<int>(m_lIndex));
    }
}

// number ::= (digit | '.')+ with at most one period, or a grouped or scientific number (ScanLongNumber)
void COrvaneParser::ScanNumber(long lStart)
{
    const char* const pText = m_strExpression.data();
    std::size_t i = static_cast<std::size_t>(lStart);

    // Exact fast path: 20% faster on the corpus, 92% on the flat sum, than converting every literal.
    // The digits are gathered while scanning. When they form a whole number
    // of at most 2^53 and the fraction has at most 22 digits, both operands of
    // the division below are exact, so its one rounding gives the same value
    // as a full conversion.
    std::uint64_t ullDigits = 0;
    int iDigits = 0;
    int iFractionDigits = 0;
    bool bPeriodSeen = false;
    const auto take = [&](char c) {
        if (c == '.')
        {
            bPeriodSeen = true;
            return;
        }
        ullDigits = ullDigits * 10 + static_cast<unsigned>(c - '0');
        ++iDigits;
        iFractionDigits += bPeriodSeen;
    };
    take(pText[i++]);

    CharClass clsAfter = kEnd; // of the character after the digits
    if (!m_bEndOfExpression)
    {
        for (;; ++i)
        {
            const char c = pText[i];
            const CharClass cls = ClassOf(c);
            if (cls != kDigit && cls != kPeriod)
            {
                clsAfter = cls;
                break;
            }
            if (cls == kPeriod && bPeriodSeen)
            {
                m_lIndex = static_cast<long>(i); // the second period is not consumed
                throw CPeriodUnexpectedException(static_cast<int>(m_lIndex));
            }
            take(c);
        }
        m_lIndex = static_cast<long>(i);
        if (i == m_strExpression.size())
            m_bEndOfExpression = true;
    }

    if (iDigits <= kMaxFastDigits && ullDigits <= (std::uint64_t{1} << 53))
        m_dNumberValue = iFractionDigits == 0
                             ? static_cast<double>(ullDigits)
                             : static_cast<double>(ullDigits) / kExactPowersOfTen[iFractionDigits];
    else
        m_dNumberValue = ConvertNumber(pText + lStart, pText + i);
    // A blank or a letter after the digits may lengthen the number. Tested
    // last, so that nothing of the scan has to outlive the call (tested
    // before the value, 2% more instructions on the flat sum).
    if (((1u << clsAfter) & kMayLengthen) != 0)
        ScanLongNumber(lStart);
}

// long-number ::= whole ('.' digit*)? exponent?
// whole ::= digit{1,3} (blank digit{3})* | digit* ; blank ::= ' ' | 0xA0
// exponent ::= ('e' | 'E') ('+' | '-')? digit+
// A group is exactly three digits; where the pattern breaks, the number ends
// before the blank or the 'e' (12 34 is 12, 1234 567 is 1234, 2e is 2).
// Called once the digits and one period up to m_lIndex are scanned and
// their value is set; changes nothing when no group or exponent follows.
// Out of line, so that the plain numbers' scan stays as short as it was.
[[gnu::noinline]] void COrvaneParser::ScanLongNumber(long lStart)
{
    const char* const pText = m_strExpression.data();
    const std::size_t nFirst = static_cast<std::size_t>(lStart);
    auto isGroup = [pText](std::size_t k)
    {
        return IsGroupBlank(pText[k]) && IsDigit(pText[k + 1]) && IsDigit(pText[k + 2]) &&
               IsDigit(pText[k + 3]) && !IsDigit(pText[k + 4]);
    };
    auto exponentEnd = [pText](std::size_t k) // past an exponent at k, or k
    {
        if ((pText[k] | 0x20) != 'e')
            return k;
        std::size_t nDigit = pText[k + 1] == '+' || pText[k + 1] == '-' ? k + 2 : k + 1;
        if (!IsDigit(pText[nDigit]))
            return k;
        while (IsDigit(pText[nDigit]))
            ++nDigit;
        return nDigit;
    };

    std::size_t i = static_cast<std::size_t>(m_lIndex);
    const std::size_t nWhole = i - nFirst;
    const bool bGrouped = nWhole <= 3 && isGroup(i) &&
                          std::all_of(pText + nFirst, pText + i, [](char c) { return IsDigit(c); });
    if (bGrouped)
    {
        while (isGroup(i))
            i += 4;
        if (pText[i] == '.')
            for (++i; IsDigit(pText[i]) || pText[i] == '.'; ++i)
                if (pText[i] == '.')
                {
                    m_lIndex = static_cast<long>(i); // the second period is not consumed
                    throw CPeriodUnexpectedException(static_cast<int>(m_lIndex));
                }
    }
    const std::size_t nEnd = exponentEnd(i);
    if (!bGrouped && nEnd == i)
        return;

    m_lIndex = static_cast<long>(nEnd);
    if (nEnd == m_strExpression.size())
        m_bEndOfExpression = true;
    if (!bGrouped)
    {
        m_dNumberValue = ConvertNumber(pText + nFirst, pText + nEnd);
        return;
    }
    std::string strDigits(pText + nFirst, nEnd - nFirst);
    std::erase_if(strDigits, IsGroupBlank);
    m_dNumberValue = ConvertNumber(strDigits.data(), strDigits.data() + strDigits.size());
}

// name ::= (letter | '_') (letter | digit | '_')*
// Out of line: 8% faster on the corpus, and 288 bytes a level of nesting instead of 432.
[[gnu::noinline]] void COrvaneParser::ScanName(long lStart)
{
    const char* const pText = m_strExpression.data();
    std::size_t i = static_cast<std::size_t>(m_lIndex);
    if (!m_bEndOfExpression)
    {
        for (CharClass cls = ClassOf(pText[i]); cls == kLetter || cls == kDigit; cls = ClassOf(pText[i]))
            ++i;
        m_lIndex = static_cast<long>(i);
        if (i == m_strExpression.size())
            m_bEndOfExpression = true;
    }
    m_strName.assign(pText + lStart, i - static_cast<std::size_t>(lStart));
}
