// Internals shared by the engine's sources; never installed.
#ifndef ORVANEPARSER_SRC_PARSERDETAIL_H
#define ORVANEPARSER_SRC_PARSERDETAIL_H

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::detail
{

// Open parentheses, call lists and assignment right sides allowed at once.
inline constexpr long kMaxNestingDepth = 1000;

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
    // clang-format off
    switch (c)
    {
    case '!': case '%': case '(': case ')': case '*': case '+':
    case ',': case '-': case '/': case '=': case '^': case 0xB0:
    case 0xD7: case 0xF7: // the code page's multiplication and division signs
        return kOperator;
    default:
        return kOther;
    }
    // clang-format on
}

// An operator's token is its character's code as a signed byte, except for
// the code page's multiplication and division signs (0xD7, 0xF7): '*' and '/'.
constexpr signed char OperatorToken(unsigned char c)
{
    return c == 0xD7 ? '*' : c == 0xF7 ? '/' : static_cast<signed char>(c);
}

// Each character's class, and beside it the token of an operator: one load
// for both (a table of tokens of its own took 9% more instructions on the
// flat sum).
struct SCharEntry
{
    CharClass cls;
    signed char token;
};

struct CharTable
{
    SCharEntry entries[256];
    constexpr CharTable() : entries()
    {
        for (int c = 0; c < 256; ++c)
            entries[c] = {Classify(static_cast<unsigned char>(c)),
                          OperatorToken(static_cast<unsigned char>(c))};
    }
};

inline constexpr CharTable kCharTable;

// The double nearest to 1/180, used by the degree sign and rad.
inline constexpr double kOneOver180 = 0.005555555555555556;

// Whole in the engine's sense: equal to its floor. Not-a-number is never
// whole; the infinities are.
inline bool IsWhole(double x)
{
    return x == std::floor(x);
}

// The computations of functions whose arguments passed the tests that
// raise, except that a number not whole gives a NaN (which none of them gives
// otherwise): the engine raises there, and the machine code gives up.
// x! for x >= 0.
double WholeFactorial(double x);
// nCp and nAp for 0 <= p <= n.
double WholeCombinations(double n, double p);
double WholeArrangements(double n, double p);
// sqrtn for x >= 0 and n > 0.
double WholeRoot(double x, double n);
// logn where it does not raise.
double LogRatio(double x, double n);

// x^n for a whole n from 2 to kShortPowerMax by products carried in two
// doubles (about 100 bits), where that is sure to be the standard library's
// pow: where the product rounds to a double r with |r| in [kShortPowerLow,
// kShortPowerHigh] and lies within kShortPowerSlack of the spacing of the
// doubles below r, no pow within 0.54 ulp (glibc's bound) can round to
// another double. False elsewhere: zero, NaN, infinities, near overflow or
// underflow, near a tie; the caller then calls pow. x^2 as x*x alone would
// differ from pow on some ties, x^3 as x*x*x on many more values.
inline constexpr int kShortPowerMax = 8;
inline constexpr double kShortPowerLow = 0x1p-900;
inline constexpr double kShortPowerHigh = 0x1p900;
inline constexpr double kShortPowerSlack = 0.4;
bool ShortPower(double x, int n, double& r);

// The built-in functions, in the order of the engine's function list.
// clang-format off
enum FunctionId
{
    kAbs, kAcos, kAns, kAsin, kAtan, kCos, kCosh, kDeg, kExp, kLn, kLog, kLogn,
    kNAp, kNCp, kProduct, kRad, kSin, kSinh, kSqrt, kSqrtn, kSum, kTan, kTanh,
    kFunctionCount
};

struct FunctionEntry
{
    std::string_view name;
    int iParameters;
};

inline constexpr FunctionEntry kFunctions[kFunctionCount] = {
    {"abs", 1},  {"Acos", 1}, {"Ans", 1},     {"Asin", 1}, {"Atan", 1}, {"cos", 1},   {"cosh", 1}, {"deg", 1},
    {"exp", 1},  {"ln", 1},   {"log", 1},     {"logn", 2}, {"nAp", 2},  {"nCp", 2},   {"product", 4},
    {"rad", 1},  {"sin", 1},  {"sinh", 1},    {"sqrt", 1}, {"sqrtn", 2}, {"sum", 4},  {"tan", 1},  {"tanh", 1},
};
// clang-format on

// The FunctionId of a built-in function's name (case-sensitive), or -1.
int FindFunction(std::string_view name);

// The value of a variable; CUndefinedVariableException at lPos if there is none.
double VariableValue(const std::map<std::string, double>& mapVariables, std::string_view name, long lPos);
// Sets a variable, creating it if needed; a creation counts in ullGeneration.
void SetVariable(std::map<std::string, double>& mapVariables, std::string_view name, double dValue,
                 unsigned long long& ullGeneration);
// A name that is not a function's, followed by '(': CImplicitMultiplicationException
// for a variable's, else CUnknownFunctionCalledException, at lPos.
[[noreturn]] void ThrowNotAFunction(const std::map<std::string, double>& mapVariables, std::string_view name,
                                    long lPos);

// Puts back, on every way out, what one evaluation without effects may
// change and a caller can see.
class CStatePreserver
{
public:
    CStatePreserver(std::string& strExpression, std::string& strWarningMsg, bool& bWarning, long& lIgnoredPos,
                    long& lIgnoredLength, std::map<std::string, double>* pVariables,
                    unsigned long long& ullVariablesGeneration)
        : m_strExpression(strExpression), m_strWarningMsg(strWarningMsg), m_bWarning(bWarning),
          m_lIgnoredPos(lIgnoredPos), m_lIgnoredLength(lIgnoredLength), m_pVariables(pVariables),
          m_ullVariablesGeneration(ullVariablesGeneration), m_bSavedWarning(bWarning),
          m_lSavedIgnoredPos(lIgnoredPos), m_lSavedIgnoredLength(lIgnoredLength)
    {
        // The copy comes first, so that its failure has moved nothing.
        if (m_pVariables != nullptr)
        {
            try
            {
                m_mapSavedVariables = *m_pVariables;
            }
            catch (...)
            {
                throw CUnknownException(0);
            }
        }
        // The texts are moved aside, not copied, so that the cost does not
        // depend on what the last Evaluate took.
        m_strSavedExpression.swap(m_strExpression);
        m_strSavedWarningMsg.swap(m_strWarningMsg);
    }
    CStatePreserver(const CStatePreserver&) = delete;
    CStatePreserver& operator=(const CStatePreserver&) = delete;
    ~CStatePreserver()
    {
        m_strExpression.swap(m_strSavedExpression);
        m_strWarningMsg.swap(m_strSavedWarningMsg);
        m_bWarning = m_bSavedWarning;
        m_lIgnoredPos = m_lSavedIgnoredPos;
        m_lIgnoredLength = m_lSavedIgnoredLength;
        if (m_pVariables != nullptr)
            RestoreVariables();
    }

private:
    // In place: the variables that were there keep their entries, so that a
    // caller's iterators and references into the map stay valid. An
    // evaluation only adds or changes variables, so the saved names are all
    // there, in the same order.
    void RestoreVariables() noexcept
    {
        auto itSaved = m_mapSavedVariables.cbegin();
        for (auto it = m_pVariables->begin(); it != m_pVariables->end();)
        {
            if (itSaved != m_mapSavedVariables.cend() && itSaved->first == it->first)
            {
                it->second = itSaved->second;
                ++it;
                ++itSaved;
            }
            else
            {
                it = m_pVariables->erase(it); // assigned for the first time
                ++m_ullVariablesGeneration;
            }
        }
    }

    std::string& m_strExpression;
    std::string& m_strWarningMsg;
    bool& m_bWarning;
    long& m_lIgnoredPos;
    long& m_lIgnoredLength;
    std::map<std::string, double>* m_pVariables;
    unsigned long long& m_ullVariablesGeneration;
    std::string m_strSavedExpression;
    std::string m_strSavedWarningMsg;
    bool m_bSavedWarning;
    long m_lSavedIgnoredPos;
    long m_lSavedIgnoredLength;
    std::map<std::string, double> m_mapSavedVariables;
};

} // namespace orvane::detail

// The grammar's rules are written once, over a mode that says what an operand
// is and what combining two of them leaves. The value modes below compute
// every value by the operations of SEvaluation, so they evaluate alike; the
// compiling mode (Compiler.h) emits those operations for later instead.

// Evaluation: an operand is its value. Everything here compiles away.
struct COrvaneParser::SEvaluation
{
    using Operand = double;
    using Parameter = double;
    struct Chain
    {
    };
    struct Signs
    {
    };

    // The operations themselves, raising at the parser's read position.
    static double Combine(COrvaneParser& parser, double x, TokenValue op, double y)
    {
        switch (op)
        {
        case TOKEN_PLUS:
            return x + y;
        case TOKEN_MINUS:
            return x - y;
        case TOKEN_MULTIPLY:
            return x * y;
        case TOKEN_DIVIDE:
            if (y == 0)
                throw CDivisionByZeroException(parser.m_lIndex);
            return x / y;
        case TOKEN_POWER:
            return parser.pow(x, y);
        default: // TOKEN_MODULO
            if (y == 0)
                throw CDivisionByZeroException(parser.m_lIndex);
            return std::fmod(x, y);
        }
    }
    static double ApplyPostfix(COrvaneParser& parser, double x, TokenValue op)
    {
        if (op == TOKEN_DEGREE)
            return x * parser.m_dPi * orvane::detail::kOneOver180;
        return parser.ffactor(x);
    }
    static double Negate(double x) { return x * -1; }
    // Folds the links of a chain of ^ and % above base from its right end.
    static double FoldChain(COrvaneParser& parser, std::size_t base, double dValue)
    {
        for (; parser.m_vecChain.size() > base; parser.m_vecChain.pop_back())
        {
            const SChainLink& left = parser.m_vecChain.back();
            dValue = Combine(parser, left.dValue, left.op, dValue);
        }
        return dValue;
    }

    static double Value(double x) { return x; }
    static TokenValue Next(COrvaneParser& parser) { return parser.GetToken(); }
    // The first token of an operand.
    static TokenValue NextOperand(COrvaneParser& parser) { return parser.GetToken(); }
    double Number(double dValue, std::string_view) const { return dValue; }
    double Variable(COrvaneParser& parser, std::string_view name) const
    {
        return orvane::detail::VariableValue(parser.m_mapVariables, name, parser.m_lIndex);
    }
    [[noreturn]] void NotAFunction(COrvaneParser& parser, std::string_view name) const
    {
        orvane::detail::ThrowNotAFunction(parser.m_mapVariables, name, parser.m_lIndex);
    }
    void LeftOperand(double, TokenValue) const {}
    double Infix(COrvaneParser& parser, double x, TokenValue op, double y) const
    {
        return Combine(parser, x, op, y);
    }
    std::size_t StartChain(COrvaneParser& parser) const { return parser.m_vecChain.size(); }
    void Link(COrvaneParser& parser, Chain&, double x, TokenValue op) const
    {
        parser.m_vecChain.push_back({x, op});
    }
    double EndChain(COrvaneParser& parser, const Chain&, std::size_t base, double x) const
    {
        return FoldChain(parser, base, x);
    }
    double Postfix(COrvaneParser& parser, double x, TokenValue op) const
    {
        return ApplyPostfix(parser, x, op);
    }
    void Sign(Signs&, TokenValue) const {}
    double Signed(const Signs&, double x, bool bNegate) const { return bNegate ? Negate(x) : x; }
    std::size_t StartAssignment(std::string_view) const { return 0; }
    double Assigned(COrvaneParser& parser, std::size_t, std::string_view name, double x) const
    {
        orvane::detail::SetVariable(parser.m_mapVariables, name, x, parser.m_ullVariablesGeneration);
        return x;
    }
    std::size_t StartCall(std::string_view) const { return 0; }
    void NextArgument() const {}
    double Argument(double x) const { return x; }
    double Call(COrvaneParser& parser, int iFunction, const double* p) const
    {
        return parser.CallFunction(iFunction, p);
    }
    double EndCall(std::size_t, double dValue) const { return dValue; }
    void Finish() const {}
};

// Reading: the text of every operand is written, in the order read, at the
// end of one text; an operand is its value, where its text starts and what
// kind of operand it is. An operand's text is always the end of the text when
// it is combined: putting it in parentheses appends the ')' and opens the '('
// at its start, by moving a short end of the text, or else by noting the
// place for the end of the reading. So text nested deeply is not moved once
// a level (only a short end is moved, and never over a noted place).
struct COrvaneParser::SReading
{
    // An infix operation's kind says which of the operators it is made of,
    // all that a further operator needs of it. The kinds from kSum to
    // kSigned are put in parentheses as an operand.
    enum EKind : unsigned char
    {
        kNumber,
        kName,
        kCall,
        kSum,     // of + and -
        kProduct, // of * and /
        kChain,   // of ^ and %
        kAssignment,
        kSigned,
        kPostfix
    };
    struct Operand
    {
        Operand() = default;
        Operand(double dValueIn, std::size_t nStartIn, EKind kindIn)
            : dValue(dValueIn), nStart(nStartIn), kind(kindIn)
        {
        }
        // Member by member: a copy as one block would read what was just
        // written in parts, which stalls the processor (a flat sum took 1.9
        // times as long).
        Operand(const Operand& other) : dValue(other.dValue), nStart(other.nStart), kind(other.kind) {}
        Operand& operator=(const Operand& other)
        {
            dValue = other.dValue;
            nStart = other.nStart;
            kind = other.kind;
            return *this;
        }

        double dValue = 0;
        std::size_t nStart = 0;
        EKind kind = kNumber;
    };
    // A chain of ^ and %: where its text starts, its operators so far.
    struct Chain
    {
        std::size_t nStart = 0;
        std::size_t nLinks = 0;
    };
    // The signs before an operand: where they start, how many.
    struct Signs
    {
        std::size_t nStart = 0;
        std::size_t nCount = 0;
    };

    // The text being written: its characters in str's storage from pBegin to
    // pEnd, room for more up to pLimit, and the places noted for a '(' (in
    // any order). Each step of the rules makes room once for all it writes
    // and then stores its characters without further checks.
    struct SText
    {
        // Writes into strIn, whose storage is kept; nRoom is a first guess.
        SText(std::string& strIn, std::size_t nRoom) : str(strIn)
        {
            str.resize(nRoom);
            Attach(0);
        }
        SText(const SText&) = delete;
        SText& operator=(const SText&) = delete;

        std::size_t Size() const { return static_cast<std::size_t>(pEnd - pBegin); }
        // Room for n more characters.
        void Room(std::size_t n)
        {
            if (static_cast<std::size_t>(pLimit - pEnd) < n)
                Grow(n);
        }
        // Ends the text: str holds what was written.
        void Close() { str.resize(Size()); }

        std::string& str;
        char* pBegin = nullptr;
        char* pEnd = nullptr;
        char* pLimit = nullptr;
        std::vector<std::size_t> vecOpenings;

    private:
        [[gnu::noinline]] void Grow(std::size_t n)
        {
            const std::size_t nSize = Size();
            str.resize(std::max(2 * str.size(), nSize + n));
            Attach(nSize);
        }
        void Attach(std::size_t nSize)
        {
            pBegin = str.data();
            pEnd = pBegin + nSize;
            pLimit = pBegin + str.size();
        }
    };
    SText* pOut;

    using Parameter = double;

    static double Value(const Operand& x) { return x.dValue; }
    // An operator right at the read position, or the end, is read here, the
    // rest by the tokenizer out of line: the rules inline everything else, and
    // a tokenizer at each of their calls takes a level of nesting from 400
    // bytes to 576. Operators in line: 2152 -> 2044 instructions a line on the corpus.
    static TokenValue Next(COrvaneParser& parser)
    {
        if (parser.m_bEndOfExpression)
            return parser.m_CurrTok = TOKEN_END;
        const std::size_t i = static_cast<std::size_t>(parser.m_lIndex);
        const orvane::detail::SCharEntry entry =
            orvane::detail::kCharTable.entries[static_cast<unsigned char>(parser.m_strExpression.data()[i])];
        if (entry.cls != orvane::detail::kOperator)
            return ReadToken(parser);
        parser.m_lTokenStart = static_cast<long>(i);
        parser.m_lIndex = static_cast<long>(i + 1);
        if (i + 1 == parser.m_strExpression.size())
            parser.m_bEndOfExpression = true;
        return parser.m_CurrTok = static_cast<TokenValue>(entry.token);
    }
    [[gnu::noinline]] static TokenValue ReadToken(COrvaneParser& parser) { return parser.GetToken(); }
    // The first token of an operand, mostly a number, in line: at this one
    // call the frame stays as small (1973 -> 1852 instructions a line).
    static TokenValue NextOperand(COrvaneParser& parser) { return parser.GetToken(); }

    Operand Number(double dValue, std::string_view text) const { return Leaf(dValue, text, kNumber); }
    Operand Variable(COrvaneParser& parser, std::string_view name) const
    {
        return Leaf(SEvaluation{}.Variable(parser, name), name, kName);
    }
    [[noreturn]] void NotAFunction(COrvaneParser& parser, std::string_view name) const
    {
        SEvaluation{}.NotAFunction(parser, name);
    }

    // x, the end of the text, becomes the left operand of op.
    void LeftOperand(Operand& x, TokenValue op) const
    {
        const bool bSameChain = x.kind == InfixKind(op);
        pOut->Room(2 + 3);
        if (!bSameChain && IsCompound(x.kind))
            Wrap(x.nStart);
        PutInfix(op);
    }
    Operand Infix(COrvaneParser& parser, const Operand& x, TokenValue op, const Operand& y) const
    {
        const double dValue = SEvaluation::Combine(parser, x.dValue, op, y.dValue);
        if (IsCompound(y.kind))
        {
            pOut->Room(2);
            Wrap(y.nStart);
        }
        return {dValue, x.nStart, InfixKind(op)};
    }

    // x, the end of the text, is followed by op in a chain of ^ and %: a
    // right operand that holds a further operator is parenthesised from x on.
    std::size_t StartChain(COrvaneParser& parser) const { return parser.m_vecChain.size(); }
    void Link(COrvaneParser& parser, Chain& chain, const Operand& x, TokenValue op) const
    {
        parser.m_vecChain.push_back({x.dValue, op});
        pOut->Room(2 + 1 + 3);
        if (IsCompound(x.kind))
            Wrap(x.nStart);
        if (chain.nLinks == 0)
            chain.nStart = x.nStart;
        else
            Open(x.nStart);
        ++chain.nLinks;
        PutInfix(op);
    }
    Operand EndChain(COrvaneParser& parser, const Chain& chain, std::size_t base, const Operand& x) const
    {
        const double dValue = SEvaluation::FoldChain(parser, base, x.dValue);
        if (chain.nLinks == 0)
            return x;
        pOut->Room(2 + chain.nLinks - 1);
        if (IsCompound(x.kind))
            Wrap(x.nStart);
        PutClosing(chain.nLinks - 1);
        return {dValue, chain.nStart, kChain};
    }

    Operand Postfix(COrvaneParser& parser, const Operand& x, TokenValue op) const
    {
        const double dValue = SEvaluation::ApplyPostfix(parser, x.dValue, op);
        pOut->Room(2 + 1);
        if (IsCompound(x.kind))
            Wrap(x.nStart);
        Put(static_cast<char>(op));
        return {dValue, x.nStart, kPostfix};
    }

    // A sign after a sign opens a parenthesis; the last one's operand is
    // put in parentheses unless it is a number, a name or a call.
    void Sign(Signs& signs, TokenValue op) const
    {
        pOut->Room(2);
        if (signs.nCount++ == 0)
            signs.nStart = pOut->Size();
        else
            Put('(');
        Put(static_cast<char>(op));
    }
    Operand Signed(const Signs& signs, const Operand& x, bool bNegate) const
    {
        const double dValue = bNegate ? SEvaluation::Negate(x.dValue) : x.dValue;
        if (signs.nCount == 0)
            return x;
        std::size_t nClose = signs.nCount - 1;
        pOut->Room(1 + nClose + 1);
        if (x.kind > kCall)
        {
            Open(x.nStart);
            ++nClose;
        }
        PutClosing(nClose);
        return {dValue, signs.nStart, kSigned};
    }

    std::size_t StartAssignment(std::string_view name) const
    {
        const std::size_t nStart = pOut->Size();
        pOut->Room(name.size() + 3);
        PutText(name);
        PutInfix(TOKEN_ASSIGN);
        return nStart;
    }
    Operand Assigned(COrvaneParser& parser, std::size_t nStart, std::string_view name, const Operand& x) const
    {
        SEvaluation{}.Assigned(parser, 0, name, x.dValue);
        return {x.dValue, nStart, kAssignment};
    }

    std::size_t StartCall(std::string_view name) const
    {
        const std::size_t nStart = pOut->Size();
        pOut->Room(name.size() + 1);
        PutText(name);
        Put('(');
        return nStart;
    }
    void NextArgument() const
    {
        pOut->Room(2);
        Put(',');
        Put(' ');
    }
    double Argument(const Operand& x) const { return x.dValue; }
    double Call(COrvaneParser& parser, int iFunction, const double* p) const
    {
        return parser.CallFunction(iFunction, p);
    }
    Operand EndCall(std::size_t nStart, double dValue) const
    {
        pOut->Room(1);
        Put(')');
        return {dValue, nStart, kCall};
    }

    // Opens the noted parentheses, once the whole text is read, in place:
    // from the end, each piece moves right by the openings before it.
    void Finish() const
    {
        std::vector<std::size_t>& vecOpenings = pOut->vecOpenings;
        if (!vecOpenings.empty())
        {
            std::sort(vecOpenings.begin(), vecOpenings.end());
            pOut->Room(vecOpenings.size());
            char* const p = pOut->pBegin;
            std::size_t nFrom = pOut->Size();
            std::size_t nTo = nFrom + vecOpenings.size();
            for (std::size_t k = vecOpenings.size(); k-- > 0;)
            {
                const std::size_t nAt = vecOpenings[k];
                nTo -= nFrom - nAt;
                std::memmove(p + nTo, p + nAt, nFrom - nAt);
                p[--nTo] = '(';
                nFrom = nAt;
            }
            pOut->pEnd += vecOpenings.size();
        }
        pOut->Close();
    }

private:
    // The kind of an operation of + - * or /.
    static EKind InfixKind(TokenValue op) { return op == TOKEN_PLUS || op == TOKEN_MINUS ? kSum : kProduct; }
    // Put in parentheses as an operand of an operator, unless an exception applies.
    static bool IsCompound(EKind kind) { return kind >= kSum && kind <= kSigned; }

    Operand Leaf(double dValue, std::string_view text, EKind kind) const
    {
        const std::size_t nStart = pOut->Size();
        pOut->Room(text.size());
        PutText(text);
        return {dValue, nStart, kind};
    }

    // The writing itself, in room already made.
    void Put(char c) const { *pOut->pEnd++ = c; }
    // A number or a name is short: up to 16 characters are copied by two
    // loads and two stores that may overlap, in place of a call to memcpy.
    void PutText(std::string_view text) const
    {
        char* const p = pOut->pEnd;
        const char* const q = text.data();
        const std::size_t n = text.size();
        if (n >= 8 && n <= 16)
            CopyOverlapping<8>(p, q, n);
        else if (n >= 4 && n < 8)
            CopyOverlapping<4>(p, q, n);
        else if (n > 16)
            std::memcpy(p, q, n);
        else
            for (std::size_t i = 0; i < n; ++i)
                p[i] = q[i];
        pOut->pEnd = p + n;
    }
    // The first and the last nPart of n characters, nPart <= n <= 2 * nPart.
    template <std::size_t nPart> static void CopyOverlapping(char* p, const char* q, std::size_t n)
    {
        char aFirst[nPart], aLast[nPart];
        std::memcpy(aFirst, q, nPart);
        std::memcpy(aLast, q + n - nPart, nPart);
        std::memcpy(p, aFirst, nPart);
        std::memcpy(p + n - nPart, aLast, nPart);
    }
    void PutInfix(TokenValue op) const
    {
        char* const p = pOut->pEnd;
        p[0] = ' ';
        p[1] = static_cast<char>(op);
        p[2] = ' ';
        pOut->pEnd = p + 3;
    }
    void PutClosing(std::size_t nCount) const
    {
        std::memset(pOut->pEnd, ')', nCount);
        pOut->pEnd += nCount;
    }
    // Ends of the text up to this long are moved to open a parenthesis.
    static constexpr std::size_t kMovedLength = 64;

    // A '(' before the text from nStart to the end, in room for one more
    // character. A short end is moved; a place before a longer end is noted,
    // and no end moved later reaches back over it, since that end would be
    // longer still.
    void Open(std::size_t nStart) const
    {
        char* const pAt = pOut->pBegin + nStart;
        const std::size_t nLength = static_cast<std::size_t>(pOut->pEnd - pAt);
        if (nLength <= kMovedLength)
        {
            std::memmove(pAt + 1, pAt, nLength);
            *pAt = '(';
            ++pOut->pEnd;
        }
        else
            pOut->vecOpenings.push_back(nStart);
    }
    // Parenthesises the text from nStart to the end, in room for two more characters.
    void Wrap(std::size_t nStart) const
    {
        Open(nStart);
        Put(')');
    }
};

#endif // ORVANEPARSER_SRC_PARSERDETAIL_H
