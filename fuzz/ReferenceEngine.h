// A second, deliberately plain evaluator of the expression language, used by
// the fuzzer as an oracle: the rules written as directly as they are stated,
// every level a recursive function, right-grouping chains by recursion, every
// test in its stated order. It keeps its own variables, answers and warning.
// The fuzzer runs it beside the engine on short lines and compares value,
// error number, message, position and the state left behind.
//
// It has no depth bound of its own: the fuzzer gives it only lines too short
// to reach the engine's nesting limit.
#ifndef ORVANE_FUZZ_REFERENCEENGINE_H
#define ORVANE_FUZZ_REFERENCEENGINE_H

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

// Works straight from the text without building a tree. Each Level method returns its value with
// m_iTok holding the first token it could not use, and its caller decides from that token whether
// to go on, stop or fail. Token, position and notes live in members, so one object runs one
// Evaluate at a time.
class CReferenceEngine
{
public:
    struct SError
    {
        // lPos is m_lIndex at the throw, which is normally just after the last token read and not
        // at its start. Two periods in one number are different: "1.2.3" gives 3, the second
        // period itself, because the scan stops before it.
        int iNumber;
        long lPos;
        std::string strMessage;
    };

    CReferenceEngine() { ResetVariables(); }

    // The two constants are ordinary map entries, so Variables() lists them too. What keeps them
    // from being assigned is the name test in NameBranch, not anything in the map.
    void ResetVariables()
    {
        m_mapVariables.clear();
        m_mapVariables["e"] = kE;
        m_mapVariables["pi"] = kPi;
    }
    void ResetAnswers() { m_dqAnswers.clear(); }
    // Evaluate pushes at the front, so the back holds the oldest answer and dropping from there
    // keeps the numbering of Ans intact.
    void KeepNewestAnswers(std::size_t nAnswers)
    {
        while (m_dqAnswers.size() > nAnswers)
            m_dqAnswers.pop_back();
    }
    // Replaces both containers whole. "e" and "pi" are not added back, so a map without them makes
    // those names undefined variables.
    void SetState(const std::map<std::string, double>& mapVariables, const std::deque<double>& dqAnswers)
    {
        m_mapVariables = mapVariables;
        m_dqAnswers = dqAnswers;
    }

    // Evaluates one expression; throws SError.
    double Evaluate(const std::string& expression)
    {
        // Everything left over from the previous line is cleared here, but variables and answers
        // carry over. An assignment takes effect as soon as it is parsed, even if the line fails
        // later: "(a=2)+" ends in error 1004 with a already 2.
        m_str = expression;
        m_lIndex = 0;
        m_bEnd = false;
        m_iTok = kEnd;
        m_dNumber = 0;
        m_strName.clear();
        m_bWarning = false;
        m_strWarning.clear();
        m_lTokenStart = -1;
        m_lLiteralStart = -1;
        m_lIgnoredPos = 0;
        m_lIgnoredLength = 0;
        const double dValue = Level1();
        // A number passed over inside the expression comes before any tail, so it wins: "(2)3)"
        // reports the 3 and not the last ')'.
        if (m_lIgnoredLength == 0)
            NoteTail();
        // Reached only when nothing was thrown, so a failed line adds no answer. While a line is
        // being evaluated, Ans(1) still means the result of the line before it.
        m_dqAnswers.push_front(dValue);
        return dValue;
    }

    // The first input the last successful Evaluate did not use: the first
    // number passed over after a complete operand, else the text from the
    // token at which the outermost sum stopped (from the character after a
    // ';' or NUL) to the end; false with 0, 0 when there is none.
    bool IgnoredInput(long& lPos, long& lLength) const
    {
        lPos = m_lIgnoredPos;
        lLength = m_lIgnoredLength;
        return m_lIgnoredLength != 0;
    }

    const std::map<std::string, double>& Variables() const { return m_mapVariables; }
    const std::deque<double>& Answers() const { return m_dqAnswers; }
    bool HasWarning() const { return m_bWarning; }
    const std::string& Warning() const { return m_strWarning; }

private:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kE = 2.718281828459045;
    // The three kinds lie below every character code used as a token, and kDegree is byte 0xB0
    // read as a signed char (176 - 256 = -80), so one int holds both kinds and operators without a
    // clash.
    static constexpr int kNumber = 0, kName = 1, kEnd = 2, kDegree = -80;

    // These tests compare byte values and ignore the program's locale. 0xA0 is not a space here:
    // it is accepted only between digit groups in LongerNumber, and elsewhere it raises error
    // 1001.
    static bool IsSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    static bool IsAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsWhole(double x) { return x == std::floor(x); }

    [[noreturn]] void Fail(int iNumber, const std::string& message)
    {
        throw SError{iNumber, m_lIndex, message};
    }
    // For numbers whose text is fixed. The number must be in the table, since at() throws
    // std::out_of_range for others; 1001 and the errors that quote a name build their own text.
    [[noreturn]] void Fail(int iNumber)
    {
        static const std::map<int, std::string> mapMessages = {
            {1002, "Period character unexpected ('.')"},
            {1003, "')' expected"},
            {1004, "Mathematic expression expected"},
            {2001, "Division by 0"},
            {2002, "'n' must be positive"},
            {2003, "'p' must be positive"},
            {2004, "'p' must be smaller than 'n'"},
            {2005, "A factorial is defined for positive integers"},
            {2006, "Parameter out of range"},
            {2007, "Parameter must be positive"},
            {2008, "Parameter must be an integer"},
            {4001, "Too few parameters. ',' expected"},
            {4002, "Too many parameters. ')' expected"},
            {5002, "Cannot assign a literal"},
            {6001, "The answer requested was not found"},
            {6002, "Parameter must be positive"},
            {6003, "Parameter must be an integer"},
        };
        Fail(iNumber, mapMessages.at(iNumber));
    }
    [[noreturn]] void FailName(int iNumber, const std::string& name)
    {
        const char* pszPrefix = "";
        switch (iNumber)
        {
        case 3001:
            pszPrefix = "Unknown function called ('";
            break;
        case 3002:
            pszPrefix = "Implicit multiplication not supported ('";
            break;
        case 3003:
            pszPrefix = "Illegal use of function name ('";
            break;
        case 5001:
            pszPrefix = "Cannot assign a constant ('";
            break;
        case 5003:
            pszPrefix = "Undefined variable '";
            break;
        case 9001:
            pszPrefix = "Warning: Function not supported yet ('";
            break;
        }
        // The prefix of 5003 opens no parenthesis, so its ending must not close one.
        Fail(iNumber, pszPrefix + name + (iNumber == 5003 ? "'" : "')"));
    }

    // The outermost sum stopped at the token read last; m_lTokenStart is -1
    // when that token was the end of the text.
    void NoteTail()
    {
        if (m_lTokenStart < 0)
            return;
        long lPos = m_lTokenStart;
        if (m_str[lPos] == ';' || m_str[lPos] == '\0')
            lPos = lPos + 1;
        const long lLength = static_cast<long>(m_str.size()) - lPos;
        if (lLength > 0)
        {
            m_lIgnoredPos = lPos;
            m_lIgnoredLength = lLength;
        }
    }

    // size() - 1 is unsigned and wraps to a huge value for an empty text, so GetToken has to deal
    // with the empty text before it gets here.
    bool PassedEnd() const { return static_cast<unsigned long>(m_lIndex) > m_str.size() - 1; }

    // Reads one token into m_iTok, with its value in m_dNumber or m_strName, and leaves m_lIndex
    // just after it. m_bEnd is set as soon as the last character is used, so the next call returns
    // kEnd without touching the text.
    int GetToken()
    {
        m_lTokenStart = -1;
        if (m_str.empty() || m_bEnd)
            return m_iTok = kEnd;
        // Blanks that run to the end give kEnd with m_lTokenStart still -1, which is why trailing
        // spaces are never reported as ignored input.
        while (IsSpace(static_cast<unsigned char>(m_str[m_lIndex])))
        {
            ++m_lIndex;
            if (PassedEnd())
            {
                m_bEnd = true;
                return m_iTok = kEnd;
            }
        }
        const long lStart = m_lIndex;
        m_lTokenStart = lStart;
        const unsigned char c = static_cast<unsigned char>(m_str[m_lIndex]);
        ++m_lIndex;
        if (PassedEnd())
            m_bEnd = true;
        switch (c)
        {
        case '!':
        case '%':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case '-':
        case '/':
        case '=':
        case '^':
        case 0xB0:
            // The signed cast leaves the ASCII operators unchanged and turns 0xB0 into kDegree.
            return m_iTok = static_cast<signed char>(c);
        case 0xD7: // the code page's multiplication sign
            return m_iTok = '*';
        case 0xF7: // and its division sign
            return m_iTok = '/';
        case ';':
        case '\0':
            return m_iTok = kEnd;
        }
        if (IsDigit(c) || c == '.')
        {
            if (!m_bEnd)
            {
                bool bPeriod = c == '.';
                for (;;)
                {
                    const unsigned char d = static_cast<unsigned char>(m_str[m_lIndex]);
                    if (!IsDigit(d) && d != '.')
                        break;
                    if (d == '.')
                    {
                        // m_lIndex has not moved past this period yet, so the error position
                        // points at it.
                        if (bPeriod)
                            Fail(1002);
                        bPeriod = true;
                    }
                    ++m_lIndex;
                    if (PassedEnd())
                    {
                        m_bEnd = true;
                        break;
                    }
                }
            }
            std::string strNumber = m_str.substr(lStart, m_lIndex - lStart);
            // m_lIndex may already be at the end of the text, in which case there is nothing more
            // to look at.
            if (!m_bEnd)
                LongerNumber(strNumber);
            // The "C" locale keeps '.' as the decimal point whatever locale the program has set.
            // It is created once and kept for all later calls. A literal too large for a double
            // becomes infinity, not an error.
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
            m_dNumber = strtod_l(strNumber.c_str(), nullptr, cLocale);
            return m_iTok = kNumber;
        }
        if (IsAlpha(c) || c == '_')
        {
            if (!m_bEnd)
            {
                for (;;)
                {
                    const unsigned char d = static_cast<unsigned char>(m_str[m_lIndex]);
                    if (!IsAlpha(d) && !IsDigit(d) && d != '_')
                        break;
                    ++m_lIndex;
                    if (PassedEnd())
                    {
                        m_bEnd = true;
                        break;
                    }
                }
            }
            m_strName = m_str.substr(lStart, m_lIndex - lStart);
            return m_iTok = kName;
        }
        m_iTok = kEnd;
        Fail(1001, std::string("Unexpected character '") + static_cast<char>(c) + "'");
    }

    // The character at k, or NUL past the end.
    char At(long k) const { return k < static_cast<long>(m_str.size()) ? m_str[k] : '\0'; }
    bool IsDigitAt(long k) const { return IsDigit(static_cast<unsigned char>(At(k))); }

    // After the digits and periods of a number, strNumber: if they are one
    // to three digits, groups of one blank (space or 0xA0) and exactly three
    // digits, and after them maybe a period and digits; then, after any
    // number, 'e' or 'E', maybe a sign, and at least one digit. The blanks
    // are not part of the text converted.
    void LongerNumber(std::string& strNumber)
    {
        const bool bWholeDigits = strNumber.size() <= 3 && strNumber.find('.') == std::string::npos;
        bool bGrouped = false;
        // At gives NUL past the end, so the lookahead of up to five characters needs no length
        // test of its own, and a group that ends the text still counts as complete.
        while (bWholeDigits && (At(m_lIndex) == ' ' || At(m_lIndex) == '\xA0') && IsDigitAt(m_lIndex + 1) &&
               IsDigitAt(m_lIndex + 2) && IsDigitAt(m_lIndex + 3) && !IsDigitAt(m_lIndex + 4))
        {
            strNumber += m_str.substr(m_lIndex + 1, 3);
            m_lIndex += 4;
            bGrouped = true;
        }
        if (bGrouped && At(m_lIndex) == '.')
        {
            strNumber += '.';
            ++m_lIndex;
            while (IsDigitAt(m_lIndex) || At(m_lIndex) == '.')
            {
                if (At(m_lIndex) == '.')
                    Fail(1002);
                strNumber += At(m_lIndex++);
            }
        }
        if (At(m_lIndex) == 'e' || At(m_lIndex) == 'E')
        {
            // The exponent is tried with a separate index; m_lIndex moves only once a digit is
            // found, so a failed try uses up nothing.
            long k = m_lIndex + 1;
            if (At(k) == '+' || At(k) == '-')
                ++k;
            if (IsDigitAt(k))
            {
                while (IsDigitAt(k))
                    ++k;
                strNumber += m_str.substr(m_lIndex, k - m_lIndex);
                m_lIndex = k;
            }
        }
        // The lookahead moves m_lIndex by itself, so the end flag that GetToken relies on is
        // brought up to date here.
        if (m_lIndex == static_cast<long>(m_str.size()))
            m_bEnd = true;
    }

    // Sums group from the left. It is also the entry for parentheses, parameters and the right
    // side of an assignment. NameBranch takes the '=' after a variable name, so one seen here
    // follows something that cannot be assigned, as in "2=3".
    double Level1()
    {
        double x = Level2();
        for (;;)
        {
            if (m_iTok == '+')
                x = x + Level2();
            else if (m_iTok == '-')
                x = x - Level2();
            else if (m_iTok == '=')
                Fail(5002);
            else
                return x;
        }
    }

    // Products and quotients group from the left: each right operand is one power.
    double Level2()
    {
        double x = Level3();
        for (;;)
        {
            if (m_iTok == '*')
            {
                const double y = Level3();
                x = x * y;
            }
            else if (m_iTok == '/')
            {
                const double d = Level3();
                if (d == 0)
                    Fail(2001);
                x = x / d;
            }
            else
                return x;
        }
    }

    // The right operand is read by Level3 itself, so powers group from the right: 2^3^2 is 2^9 =
    // 512.
    double Level3()
    {
        double x = Level4();
        while (m_iTok == '^')
        {
            const double y = Level3();
            x = Pow(x, y);
        }
        return x;
    }

    // Binds tighter than '^' on its left, yet takes a whole power on its right: 2^7%4 is 2^3 = 8,
    // and 7%2^2 is 7%4 = 3. Chains group from the right, so 10%7%4 is 10%3 = 1. fmod keeps the
    // sign of the left operand: -7%4 is -3.
    double Level4()
    {
        double x = Level5();
        while (m_iTok == '%')
        {
            const double y = Level3();
            if (y == 0)
                Fail(2001);
            x = std::fmod(x, y);
        }
        return x;
    }

    // Applies the signs that follow an operand, in the order written, before any operator sees the
    // value: 2^3! is 2^6 = 64. A sign in front already belongs to the operand, so -2! asks for the
    // factorial of -2 and fails with 2005.
    double Level5()
    {
        double x = Primary();
        bool bInFirstRun = false; // the numbers passed over just before are the noted ones
        for (;;)
        {
            if (m_iTok == kDegree)
            {
                GetToken();
                bInFirstRun = false;
                x = x * kPi * 0.005555555555555556;
            }
            else if (m_iTok == kNumber)
            {
                // The primary's own literal is still the current token; any
                // other number here follows a complete operand and is unused.
                // The first numbers passed over one after another are noted
                // as one piece, from the first to the end of the last.
                if (m_lTokenStart != m_lLiteralStart)
                {
                    // Only the first run in the whole line is noted. In "(2)3 4" it starts at 3
                    // and grows to length 3. In "(2)3!4" the '!' is applied to the 2 and ends the
                    // run, so the 4 is not added.
                    if (m_lIgnoredLength == 0)
                    {
                        m_lIgnoredPos = m_lTokenStart;
                        bInFirstRun = true;
                    }
                    if (bInFirstRun)
                        m_lIgnoredLength = m_lIndex - m_lIgnoredPos;
                }
                GetToken();
            }
            else if (m_iTok == '!')
            {
                GetToken();
                bInFirstRun = false;
                x = Factorial(x);
            }
            else
                return x;
        }
    }

    // After a literal the current token is still that literal, and Level5 steps past it. After a
    // name or a closing parenthesis the next token has already been read. m_lLiteralStart lets
    // Level5 tell the two cases apart.
    double Primary()
    {
        GetToken();
        switch (m_iTok)
        {
        case kNumber:
            m_lLiteralStart = m_lTokenStart;
            return m_dNumber;
        case kName:
            return NameBranch();
        case '(':
        {
            const double v = Level1();
            if (m_iTok != ')')
                Fail(1003);
            GetToken();
            return v;
        }
        case '+':
            return Primary();
        case '-':
            // The sign takes only the next primary, so it binds tighter than '^': -2^2 is (-2)^2 =
            // 4.
            return Primary() * -1;
        default:
            Fail(1004);
        }
    }

    // A zero base is settled before std::pow: a negative exponent is an error and 0^0 gives 1 with
    // a warning. The warning does not stop the evaluation and stays set until the next Evaluate.
    double Pow(double x, double y)
    {
        if (x == 0)
        {
            if (y < 0)
                Fail(2007);
            if (y == 0)
            {
                m_strWarning = "Warning: 0^0 replaced by 1";
                m_bWarning = true;
                return 1;
            }
        }
        return std::pow(x, y);
    }

    // 170! is the largest factorial a double can hold, so larger whole numbers, infinity included,
    // give infinity. The product runs downward from x, as 4*3*2, and that order fixes how large
    // results round. A NaN fails the whole-number test with 2008.
    double Factorial(double x)
    {
        if (x < 0)
            Fail(2005);
        if (!IsWhole(x))
            Fail(2008);
        if (x == 0)
            return 1;
        if (x > 170)
            return std::numeric_limits<double>::infinity();
        double r = x;
        for (double k = x - 1; k >= 2; k = k - 1)
            r = r * k;
        return r;
    }

    // 0 means the name is not a function. Case matters, so "Sin" is treated as a variable name.
    static int ParameterCount(const std::string& name)
    {
        static const std::map<std::string, int> mapCounts = {
            {"abs", 1},  {"Acos", 1},  {"Ans", 1},     {"Asin", 1}, {"Atan", 1}, {"cos", 1},
            {"cosh", 1}, {"deg", 1},   {"exp", 1},     {"ln", 1},   {"log", 1},  {"logn", 2},
            {"nAp", 2},  {"nCp", 2},   {"product", 4}, {"rad", 1},  {"sin", 1},  {"sinh", 1},
            {"sqrt", 1}, {"sqrtn", 2}, {"sum", 4},     {"tan", 1},  {"tanh", 1},
        };
        const auto it = mapCounts.find(name);
        return it == mapCounts.end() ? 0 : it->second;
    }

    double NameBranch()
    {
        // A copy is needed because reading the right side or the parameters overwrites m_strName.
        const std::string name = m_strName;
        const int iCount = ParameterCount(name);
        if (iCount == 0)
        {
            GetToken();
            if (m_iTok == '(')
                FailName(m_mapVariables.count(name) ? 3002 : 3001, name);
            if (m_iTok == '=')
            {
                if (name == "pi" || name == "e")
                    FailName(5001, name);
                // The right side is a whole sum, wherever the name stands: "2*a=3+1" sets a to 4
                // and gives 8. "a=b=4" sets both, b first.
                const double v = Level1();
                m_mapVariables[name] = v;
                return v;
            }
            const auto it = m_mapVariables.find(name);
            if (it == m_mapVariables.end())
                FailName(5003, name);
            return it->second;
        }
        if (GetToken() != '(')
            FailName(3003, name);
        double p[4] = {0, 0, 0, 0};
        for (int i = 0; i < iCount; ++i)
        {
            if (i > 0 && m_iTok != ',')
                Fail(4001);
            p[i] = Level1();
        }
        // The function runs before the closing parenthesis is checked, so its own errors come
        // first: "sqrt(-1,2)" reports 2007 and not 4002. Too few parameters are reported before
        // the call, so "sum(1)" gives 4001.
        const double dValue = Call(name, p);
        if (m_iTok == ')')
        {
            GetToken();
            return dValue;
        }
        if (m_iTok == ',')
            Fail(4002);
        Fail(1003);
    }

    // Exact counts in decimal, base 10^9, least significant first; read
    // back by strtod, which rounds to nearest, ties to even.
    using Decimal = std::vector<std::uint32_t>;
    static constexpr std::uint32_t kBase = 1000000000;

    // Takes a finite whole number that is not negative. Groups are cut from the right:
    // 1234567890123 becomes {567890123, 1234}. Zero becomes the empty vector, which every Decimal
    // here uses for zero.
    static Decimal DecimalOf(double whole)
    {
        char sz[400];
        std::snprintf(sz, sizeof sz, "%.0f", whole); // every digit of a whole double
        Decimal d;
        for (int iEnd = static_cast<int>(std::strlen(sz)); iEnd > 0; iEnd -= 9)
        {
            const int iStart = iEnd > 9 ? iEnd - 9 : 0;
            d.push_back(static_cast<std::uint32_t>(
                std::strtoul(std::string(sz + iStart, sz + iEnd).c_str(), nullptr, 10)));
        }
        Trim(d);
        return d;
    }
    // Without leading zero groups a number has one form only, which lets Less decide by size first
    // and BeyondDoubles judge by size alone.
    static void Trim(Decimal& d)
    {
        while (!d.empty() && d.back() == 0)
            d.pop_back();
    }
    static bool Less(const Decimal& a, const Decimal& b)
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        for (std::size_t i = a.size(); i-- > 0;)
            if (a[i] != b[i])
                return a[i] < b[i];
        return false;
    }
    static Decimal Minus(Decimal a, const Decimal& b) // a >= b
    {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            std::int64_t v = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
            borrow = v < 0;
            a[i] = static_cast<std::uint32_t>(v < 0 ? v + kBase : v);
        }
        Trim(a);
        return a;
    }
    // u serves as the carry, so the loop stops as soon as nothing is left to add, and a new group
    // is appended only when the carry runs off the top.
    static Decimal Plus(Decimal a, std::uint32_t u)
    {
        for (std::size_t i = 0; u != 0; ++i)
        {
            if (i == a.size())
                a.push_back(0);
            const std::uint64_t v = static_cast<std::uint64_t>(a[i]) + u;
            a[i] = static_cast<std::uint32_t>(v % kBase);
            u = static_cast<std::uint32_t>(v / kBase);
        }
        return a;
    }
    static Decimal Times(const Decimal& a, const Decimal& b)
    {
        std::vector<std::uint64_t> sum(a.size() + b.size() + 1, 0);
        for (std::size_t i = 0; i < a.size(); ++i)
        {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < b.size(); ++j)
            {
                // The sum stays below 10^18: (10^9 - 1)^2 plus two terms of at most 10^9 - 1. It
                // therefore fits in 64 bits.
                const std::uint64_t v = sum[i + j] + static_cast<std::uint64_t>(a[i]) * b[j] + carry;
                sum[i + j] = v % kBase;
                carry = v / kBase;
            }
            for (std::size_t k = i + b.size(); carry != 0; ++k)
            {
                const std::uint64_t v = sum[k] + carry;
                sum[k] = v % kBase;
                carry = v / kBase;
            }
        }
        Decimal d(sum.begin(), sum.end());
        Trim(d);
        return d;
    }
    // Long division from the top group down. The remainder stays below u, so each quotient digit
    // stays below kBase. The last remainder is dropped, which is right only when the division is
    // exact.
    static Decimal Over(Decimal a, std::uint32_t u) // u divides a
    {
        std::uint64_t remainder = 0;
        for (std::size_t i = a.size(); i-- > 0;)
        {
            const std::uint64_t v = remainder * kBase + a[i];
            a[i] = static_cast<std::uint32_t>(v / u);
            remainder = v % u;
        }
        Trim(a);
        return a;
    }
    static double Rounded(const Decimal& d)
    {
        std::string text = d.empty() ? "0" : std::to_string(d.back());
        for (std::size_t i = d.size() - 1; i-- > 0;)
        {
            char sz[16];
            // Lower groups need their leading zeros: {5, 1} is 1000000005, not 15.
            std::snprintf(sz, sizeof sz, "%09u", static_cast<unsigned>(d[i]));
            text += sz;
        }
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return strtod_l(text.c_str(), nullptr, cLocale);
    }
    // More than 309 digits: beyond every double, whatever follows.
    static bool BeyondDoubles(const Decimal& d) { return d.size() > 35; }

    // A count of factors of 1100 or more makes a product of at least 2^1100.
    static constexpr std::uint32_t kManyFactors = 1100;

    // Serves nCp when bDivideByP is true, otherwise nAp. The order of the tests decides which
    // error a line with several faults reports. Infinity passes the whole-number tests, so n is
    // checked for it before DecimalOf, and p cannot exceed n by then.
    double Combination(double n, double p, bool bDivideByP)
    {
        if (n < 0)
            Fail(2002);
        if (p < 0)
            Fail(2003);
        if (!IsWhole(n))
            Fail(2008);
        if (!IsWhole(p))
            Fail(2008);
        if (p > n)
            Fail(2004);
        const double dInfinity = std::numeric_limits<double>::infinity();
        if (p == 0)
            return 1;
        if (std::isinf(n))
            return dInfinity;
        const Decimal dN = DecimalOf(n);
        Decimal dK = DecimalOf(p);
        if (bDivideByP)
        {
            // C(n, p) = C(n, n - p): as many factors as the smaller of the two.
            const Decimal dNMinusP = Minus(dN, dK);
            if (Less(dNMinusP, dK))
                dK = dNMinusP;
        }
        // For nCp the swap above makes k at most n - k, so each factor (n - k + i) / i is at least
        // 2 and the bound for many factors holds.
        if (dK.size() > 1 || (!dK.empty() && dK[0] >= kManyFactors))
            return dInfinity;
        const std::uint32_t k = dK.empty() ? 0 : dK[0];
        Decimal r{1};
        if (bDivideByP)
        {
            // r = C(m + i, i) after step i, with m = n - k: it only grows.
            const Decimal m = Minus(dN, dK);
            for (std::uint32_t i = 1; i <= k && !BeyondDoubles(r); ++i)
                r = Over(Times(r, Plus(m, i)), i);
        }
        else
        {
            Decimal factor = Plus(Minus(dN, dK), 1); // n - p + 1, ... up to n
            for (std::uint32_t i = 0; i < k && !BeyondDoubles(r); ++i)
            {
                // nAp(5,2) starts at factor 4: r is 4, then 4*5 = 20.
                r = Times(r, factor);
                factor = Plus(factor, 1);
            }
        }
        return BeyondDoubles(r) ? dInfinity : Rounded(r);
    }

    // Both ends are accepted. A NaN passes, since both comparisons are false for it.
    void UnitRange(double x)
    {
        if (x < -1)
            Fail(2006);
        if (x > 1)
            Fail(2006);
    }

    // p holds as many values as ParameterCount gives for the name, with zeros after them. A name
    // added to that table needs a branch here, or it falls through to tanh.
    double Call(const std::string& name, const double* p)
    {
        const double x = p[0];
        if (name == "abs")
            return std::fabs(x);
        if (name == "Acos")
        {
            UnitRange(x);
            return std::acos(x);
        }
        if (name == "Ans")
        {
            // Ans(1) is the newest answer, at index 0. The sign is tested before wholeness, so
            // Ans(0.5) gives 6002 and Ans(1.5) gives 6003. The size is compared as a double, so a
            // huge k is refused before the cast to an index.
            const double k = x - 1;
            if (k < 0)
                Fail(6002);
            if (k != std::floor(k))
                Fail(6003);
            if (static_cast<double>(m_dqAnswers.size()) <= k)
                Fail(6001);
            return m_dqAnswers[static_cast<std::size_t>(k)];
        }
        if (name == "Asin")
        {
            UnitRange(x);
            return std::asin(x);
        }
        if (name == "Atan")
        {
            UnitRange(x);
            return std::atan2(x, 1);
        }
        if (name == "cos")
            return std::cos(x);
        if (name == "cosh")
            return std::cosh(x);
        if (name == "deg")
            return (x * 180) / kPi;
        if (name == "exp")
            return std::exp(x);
        if (name == "ln")
        {
            if (x < 0)
                Fail(2007);
            // Only negative values are refused; ln(0) is minus infinity and not an error.
            return std::log(x);
        }
        if (name == "log")
        {
            if (x < 0)
                Fail(2007);
            return std::log10(x);
        }
        if (name == "logn")
        {
            if (x < 0)
                Fail(2007);
            if (p[1] == 0)
                Fail(2001);
            if (p[1] < 0)
                Fail(2007);
            return std::log(x) / std::log(p[1]);
        }
        if (name == "nAp")
            return Combination(x, p[1], false);
        if (name == "nCp")
            return Combination(x, p[1], true);
        if (name == "product")
            FailName(9001, "product");
        // The same two products in the same order as the degree sign in Level5, so rad(90) and 90°
        // round alike.
        if (name == "rad")
            return (x * kPi) * 0.005555555555555556;
        if (name == "sin")
            return std::sin(x);
        if (name == "sinh")
            return std::sinh(x);
        if (name == "sqrt")
        {
            if (x < 0)
                Fail(2007);
            return std::sqrt(x);
        }
        if (name == "sqrtn")
        {
            if (x < 0)
                Fail(2007);
            if (p[1] <= 0)
                Fail(2007);
            if (!IsWhole(p[1]))
                Fail(2008);
            // The root is taken as a power with a rounded reciprocal: sqrtn(16,4) is 16^0.25 = 2.
            // The tests above keep p[1] whole and above zero, so the division is defined.
            const double t = 1 / p[1];
            return std::pow(x, t);
        }
        if (name == "sum")
            FailName(9001, "sum");
        if (name == "tan")
            return std::tan(x);
        return std::tanh(x); // "tanh", the last name of the table
    }

    std::string m_str;
    long m_lIndex = 0;
    bool m_bEnd = false;
    int m_iTok = kEnd;
    double m_dNumber = 0;
    std::string m_strName;
    bool m_bWarning = false;
    std::string m_strWarning;
    std::map<std::string, double> m_mapVariables;
    std::deque<double> m_dqAnswers;
    long m_lTokenStart = -1;   // first character of the token read last; -1 for the end of the text
    long m_lLiteralStart = -1; // first character of the last literal a primary returned
    long m_lIgnoredPos = 0;
    long m_lIgnoredLength = 0;
};

#endif // ORVANE_FUZZ_REFERENCEENGINE_H
