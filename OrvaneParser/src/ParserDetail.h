// Internals shared by the engine's sources; never installed.
#ifndef ORVANEPARSER_SRC_PARSERDETAIL_H
#define ORVANEPARSER_SRC_PARSERDETAIL_H

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orvane::detail
{

// Open parentheses, call lists and assignment right sides allowed at once.
inline constexpr long kMaxNestingDepth = 1000;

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
    enum EKind : unsigned char
    {
        kNumber,
        kName,
        kCall,
        kInfix,
        kAssignment,
        kSigned,
        kPostfix
    };
    struct Operand
    {
        Operand() = default;
        Operand(double dValueIn, std::size_t nStartIn, EKind kindIn, TokenValue opIn)
            : dValue(dValueIn), nStart(nStartIn), kind(kindIn), op(opIn)
        {
        }
        // Member by member: a copy as one block would read what was just
        // written in parts, which stalls the processor (a flat sum took 1.9
        // times as long).
        Operand(const Operand& other)
            : dValue(other.dValue), nStart(other.nStart), kind(other.kind), op(other.op)
        {
        }
        Operand& operator=(const Operand& other)
        {
            dValue = other.dValue;
            nStart = other.nStart;
            kind = other.kind;
            op = other.op;
            return *this;
        }

        double dValue = 0;
        std::size_t nStart = 0;
        EKind kind = kNumber;
        TokenValue op = TOKEN_END; // of an infix operation: its (first) operator
    };
    // A chain of ^ and %: where its text starts, its operators so far, its first.
    struct Chain
    {
        std::size_t nStart = 0;
        std::size_t nLinks = 0;
        TokenValue op = TOKEN_END;
    };
    // The signs before an operand: where they start, how many.
    struct Signs
    {
        std::size_t nStart = 0;
        std::size_t nCount = 0;
    };

    // The text, and the places noted for a '(' (in any order).
    struct SText
    {
        std::string& str;
        std::vector<std::size_t> vecOpenings;
    };
    SText* pOut;

    using Parameter = double;

    static double Value(const Operand& x) { return x.dValue; }
    // Out of line: the rules inline everything else, and a tokenizer at
    // each of their calls takes a level of nesting from 400 bytes to 576.
    [[gnu::noinline]] static TokenValue Next(COrvaneParser& parser) { return parser.GetToken(); }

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
        const bool bSameChain =
            x.kind == kInfix && ((IsSum(op) && IsSum(x.op)) || (IsProduct(op) && IsProduct(x.op)));
        if (!bSameChain && IsCompound(x.kind))
            Wrap(x.nStart);
        AppendInfix(op);
    }
    Operand Infix(COrvaneParser& parser, const Operand& x, TokenValue op, const Operand& y) const
    {
        const double dValue = SEvaluation::Combine(parser, x.dValue, op, y.dValue);
        if (IsCompound(y.kind))
            Wrap(y.nStart);
        return {dValue, x.nStart, kInfix, op};
    }

    // x, the end of the text, is followed by op in a chain of ^ and %: a
    // right operand that holds a further operator is parenthesised from x on.
    std::size_t StartChain(COrvaneParser& parser) const { return parser.m_vecChain.size(); }
    void Link(COrvaneParser& parser, Chain& chain, const Operand& x, TokenValue op) const
    {
        parser.m_vecChain.push_back({x.dValue, op});
        const bool bWrap = IsCompound(x.kind);
        if (bWrap)
            Wrap(x.nStart);
        if (chain.nLinks == 0)
        {
            chain.nStart = x.nStart;
            chain.op = op;
        }
        else
            Open(x.nStart);
        ++chain.nLinks;
        AppendInfix(op);
    }
    Operand EndChain(COrvaneParser& parser, const Chain& chain, std::size_t base, const Operand& x) const
    {
        const double dValue = SEvaluation::FoldChain(parser, base, x.dValue);
        if (chain.nLinks == 0)
            return x;
        if (IsCompound(x.kind))
            Wrap(x.nStart);
        pOut->str.append(chain.nLinks - 1, ')');
        return {dValue, chain.nStart, kInfix, chain.op};
    }

    Operand Postfix(COrvaneParser& parser, const Operand& x, TokenValue op) const
    {
        const double dValue = SEvaluation::ApplyPostfix(parser, x.dValue, op);
        if (IsCompound(x.kind))
            Wrap(x.nStart);
        pOut->str.push_back(static_cast<char>(op));
        return {dValue, x.nStart, kPostfix, op};
    }

    // A sign after a sign opens a parenthesis; the last one's operand is
    // put in parentheses unless it is a number, a name or a call.
    void Sign(Signs& signs, TokenValue op) const
    {
        if (signs.nCount++ == 0)
            signs.nStart = pOut->str.size();
        else
            pOut->str.push_back('(');
        pOut->str.push_back(static_cast<char>(op));
    }
    Operand Signed(const Signs& signs, const Operand& x, bool bNegate) const
    {
        const double dValue = bNegate ? SEvaluation::Negate(x.dValue) : x.dValue;
        if (signs.nCount == 0)
            return x;
        std::size_t nClose = signs.nCount - 1;
        if (x.kind != kNumber && x.kind != kName && x.kind != kCall)
        {
            Open(x.nStart);
            ++nClose;
        }
        pOut->str.append(nClose, ')');
        return {dValue, signs.nStart, kSigned, TOKEN_END};
    }

    std::size_t StartAssignment(std::string_view name) const
    {
        const std::size_t nStart = pOut->str.size();
        pOut->str.append(name);
        pOut->str.append(" = ");
        return nStart;
    }
    Operand Assigned(COrvaneParser& parser, std::size_t nStart, std::string_view name, const Operand& x) const
    {
        SEvaluation{}.Assigned(parser, 0, name, x.dValue);
        return {x.dValue, nStart, kAssignment, TOKEN_ASSIGN};
    }

    std::size_t StartCall(std::string_view name) const
    {
        const std::size_t nStart = pOut->str.size();
        pOut->str.append(name);
        pOut->str.push_back('(');
        return nStart;
    }
    void NextArgument() const { pOut->str.append(", "); }
    double Argument(const Operand& x) const { return x.dValue; }
    double Call(COrvaneParser& parser, int iFunction, const double* p) const
    {
        return parser.CallFunction(iFunction, p);
    }
    Operand EndCall(std::size_t nStart, double dValue) const
    {
        pOut->str.push_back(')');
        return {dValue, nStart, kCall, TOKEN_END};
    }

    // Opens the noted parentheses, once the whole text is read.
    void Finish() const
    {
        if (pOut->vecOpenings.empty())
            return;
        std::sort(pOut->vecOpenings.begin(), pOut->vecOpenings.end());
        std::string strText;
        strText.reserve(pOut->str.size() + pOut->vecOpenings.size());
        std::size_t nFrom = 0;
        for (const std::size_t nAt : pOut->vecOpenings)
        {
            strText.append(pOut->str, nFrom, nAt - nFrom);
            strText.push_back('(');
            nFrom = nAt;
        }
        strText.append(pOut->str, nFrom);
        pOut->str.swap(strText);
    }

private:
    static bool IsSum(TokenValue op) { return op == TOKEN_PLUS || op == TOKEN_MINUS; }
    static bool IsProduct(TokenValue op) { return op == TOKEN_MULTIPLY || op == TOKEN_DIVIDE; }
    // Put in parentheses as an operand of an operator, unless an exception applies.
    static bool IsCompound(EKind kind) { return kind == kInfix || kind == kAssignment || kind == kSigned; }

    Operand Leaf(double dValue, std::string_view text, EKind kind) const
    {
        const std::size_t nStart = pOut->str.size();
        pOut->str.append(text);
        return {dValue, nStart, kind, TOKEN_END};
    }
    void AppendInfix(TokenValue op) const
    {
        const char szOperator[] = {' ', static_cast<char>(op), ' '};
        pOut->str.append(szOperator, sizeof szOperator);
    }
    // Ends of the text up to this long are moved to open a parenthesis.
    static constexpr std::size_t kMovedLength = 64;

    // A '(' before the text from nStart to the end. A short end is moved;
    // a place before a longer end is noted, and no end moved later reaches
    // back over it, since that end would be longer still.
    void Open(std::size_t nStart) const
    {
        if (pOut->str.size() - nStart <= kMovedLength)
            pOut->str.insert(nStart, 1, '(');
        else
            pOut->vecOpenings.push_back(nStart);
    }
    // Parenthesises the text from nStart to the end.
    void Wrap(std::size_t nStart) const
    {
        Open(nStart);
        pOut->str.push_back(')');
    }
};

#endif // ORVANEPARSER_SRC_PARSERDETAIL_H
