// The tokenizer: one token per call, read from m_lIndex on.
#include <OrvaneParser/OrvaneParser.h>

#include <charconv>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{

// Character classes of the "C" locale, whatever locale the process runs in.
enum CharClass : unsigned char
{
    kOther,
    kSpace,
    kOperator,
    kEnd,
    kDigit,
    kPeriod,
    kLetter, // letters and the underscore
};

constexpr CharClass Classify(unsigned char c)
{
    if (c == ' ' || (c >= 0x09 && c <= 0x0D))
        return kSpace;
    if (c >= '0' && c <= '9')
        return kDigit;
    if (c == '.')
        return kPeriod;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return kLetter;
    if (c == ';' || c == '\0')
        return kEnd;
    switch (c)
    {
    case '!': case '%': case '(': case ')': case '*': case '+':
    case ',': case '-': case '/': case '=': case '^': case 0xB0:
        return kOperator;
    default:
        return kOther;
    }
}

struct CharTable
{
    CharClass classes[256];
    constexpr CharTable() : classes()
    {
        for (int c = 0; c < 256; ++c)
            classes[c] = Classify(static_cast<unsigned char>(c));
    }
};

constexpr CharTable kCharTable;

inline CharClass ClassOf(char c)
{
    return kCharTable.classes[static_cast<unsigned char>(c)];
}

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// atof of a text of digits with at most one period, as in the "C" locale.
double ConvertNumber(const char* first, const char* last)
{
    // Most literals are short: when the digits form a whole number of at most
    // 2^53 and the fraction has at most 22 digits, both operands below are
    // exact, so the one division rounds exactly as a full conversion does.
    if (last - first <= 19)
    {
        std::uint64_t ullDigits = 0;
        int iFractionDigits = 0;
        bool bPeriod = false;
        for (const char* p = first; p != last; ++p)
        {
            if (*p == '.')
            {
                bPeriod = true;
                continue;
            }
            ullDigits = ullDigits * 10 + static_cast<unsigned>(*p - '0');
            iFractionDigits += bPeriod;
        }
        if (ullDigits <= (std::uint64_t{1} << 53))
            return static_cast<double>(ullDigits) / kExactPowersOfTen[iFractionDigits];
    }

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

TokenValue COrvaneParser::GetToken()
{
    if (m_strExpression.empty() || m_bEndOfExpression)
        return m_CurrTok = TOKEN_END;

    const unsigned long ulLast = m_strExpression.size() - 1;
    while (ClassOf(m_strExpression[m_lIndex]) == kSpace)
    {
        if (static_cast<unsigned long>(++m_lIndex) > ulLast)
        {
            m_bEndOfExpression = true;
            return m_CurrTok = TOKEN_END;
        }
    }

    const long lStart = m_lIndex;
    const char chFirst = m_strExpression[m_lIndex];
    if (static_cast<unsigned long>(++m_lIndex) > ulLast)
        m_bEndOfExpression = true;

    switch (ClassOf(chFirst))
    {
    case kOperator:
        return m_CurrTok = static_cast<TokenValue>(static_cast<signed char>(chFirst));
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

// number ::= (digit | '.')+ with at most one period
void COrvaneParser::ScanNumber(long lStart)
{
    if (!m_bEndOfExpression)
    {
        bool bPeriodSeen = m_strExpression[lStart] == '.';
        for (;;)
        {
            const CharClass cls = ClassOf(m_strExpression[m_lIndex]);
            if (cls != kDigit && cls != kPeriod)
                break;
            if (cls == kPeriod)
            {
                if (bPeriodSeen)
                    throw CPeriodUnexpectedException(static_cast<int>(m_lIndex));
                bPeriodSeen = true;
            }
            if (StepIndexForward())
                break;
        }
    }
    const char* pText = m_strExpression.data();
    m_dNumberValue = ConvertNumber(pText + lStart, pText + m_lIndex);
}

// name ::= (letter | '_') (letter | digit | '_')*
void COrvaneParser::ScanName(long lStart)
{
    if (!m_bEndOfExpression)
    {
        const unsigned long ulLast = m_strExpression.size() - 1;
        for (;;)
        {
            const CharClass cls = ClassOf(m_strExpression[m_lIndex]);
            if (cls != kLetter && cls != kDigit)
                break;
            if (static_cast<unsigned long>(++m_lIndex) > ulLast)
            {
                m_bEndOfExpression = true;
                break;
            }
        }
    }
    m_strName.assign(m_strExpression, static_cast<std::size_t>(lStart),
                     static_cast<std::size_t>(m_lIndex - lStart));
}
