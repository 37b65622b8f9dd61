// The evaluation entry and the operator grammar, by recursive descent.
//
// Chains of right-grouping operators (^ and %) are read in a loop and folded
// from their right end, which gives the same values, errors and
// positions as the right-recursive rules without one stack frame per
// operator. Only parentheses, call lists and assignments nest, and they are
// bounded by kMaxNestingDepth.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <limits>
#include <map>
#include <string>

using orvane::detail::IsWhole;

double COrvaneParser::Evaluate(const std::string& expression)
{
    const double dValue = EvaluateText(expression);
    try
    {
        m_dqAnswersHistory.emplace_front();
        try
        {
            m_dqAnswersHistory.front().strExpression = m_strExpression;
        }
        catch (...)
        {
            m_dqAnswersHistory.pop_front();
            throw;
        }
    }
    catch (...)
    {
        throw CUnknownException(0);
    }
    m_dqAnswersHistory.front().dValue = dValue;
    return dValue;
}

// Everything Evaluate does but recording the answer: the value, or the
// engine's error for any failure.
double COrvaneParser::EvaluateText(const std::string& expression)
{
    try
    {
        ResetParserMembers(expression);
        const double dValue = Level_1();
        NoteUnusedTail();
        return dValue;
    }
    catch (const COrvaneParserException&)
    {
        throw;
    }
    catch (const abi::__forced_unwind&)
    {
        throw; // thread cancellation must go on unwinding
    }
    catch (...)
    {
        throw CUnknownException(0);
    }
}

namespace
{

// Puts back, on every way out, what one evaluation without effects may
// change and a caller can see.
class CStatePreserver
{
public:
    CStatePreserver(std::string& strExpression, std::string& strWarningMsg, bool& bWarning, long& lIgnoredPos,
                    long& lIgnoredLength, std::map<std::string, double>* pVariables)
        : m_strExpression(strExpression), m_strWarningMsg(strWarningMsg), m_bWarning(bWarning),
          m_lIgnoredPos(lIgnoredPos), m_lIgnoredLength(lIgnoredLength), m_pVariables(pVariables),
          m_bSavedWarning(bWarning), m_lSavedIgnoredPos(lIgnoredPos), m_lSavedIgnoredLength(lIgnoredLength)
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
            m_pVariables->swap(m_mapSavedVariables);
    }

private:
    std::string& m_strExpression;
    std::string& m_strWarningMsg;
    bool& m_bWarning;
    long& m_lIgnoredPos;
    long& m_lIgnoredLength;
    std::map<std::string, double>* m_pVariables;
    std::string m_strSavedExpression;
    std::string m_strSavedWarningMsg;
    bool m_bSavedWarning;
    long m_lSavedIgnoredPos;
    long m_lSavedIgnoredLength;
    std::map<std::string, double> m_mapSavedVariables;
};

} // namespace

double COrvaneParser::EvaluateWithoutEffects(const std::string& expression, std::string& strWarningMsg,
                                             long& lIgnoredPos, long& lIgnoredLength, std::string* pReading)
{
    if (pReading != nullptr)
        pReading->clear();
    // Only an assignment changes a variable, and it needs an '='; the
    // variables are copied for such an expression only.
    const bool bMayAssign = expression.find('=') != std::string::npos;
    const CStatePreserver preserver(m_strExpression, m_strWarningMsg, m_bWarning, m_lIgnoredPos, m_lIgnoredLength,
                                    bMayAssign ? &m_mapVariables : nullptr);
    const double dValue = EvaluateText(expression);
    // Handed over without a copy that could fail: the preserver puts the
    // last Evaluate's warning back in its place.
    strWarningMsg.clear();
    if (m_bWarning)
        strWarningMsg.swap(m_strWarningMsg);
    lIgnoredPos = m_lIgnoredPos;
    lIgnoredLength = m_lIgnoredLength;
    return dValue;
}

namespace
{

// Storage that a long expression made grow is kept for the next expression
// only while that one could need it; a short one gets it released.
constexpr std::size_t kAlwaysKeptBytes = 4096;

template <typename Storage> void ReleaseUnneeded(Storage& storage, std::size_t nNeeded)
{
    if (storage.capacity() * sizeof(storage[0]) > std::max(kAlwaysKeptBytes, nNeeded))
        Storage().swap(storage);
}

} // namespace

void COrvaneParser::ResetParserMembers(const std::string& expression)
{
    m_CurrTok = TOKEN_END;
    // Each link of a chain takes at least two characters of the text (an
    // operator and an operand); twice what is needed allows for growth.
    ReleaseUnneeded(m_strExpression, 2 * expression.size());
    ReleaseUnneeded(m_strName, 2 * expression.size());
    ReleaseUnneeded(m_vecChain, 2 * sizeof(SChainLink) * (expression.size() / 2 + 1));
    m_strExpression = expression;
    m_strName.clear();
    m_strWarningMsg.clear();
    m_dNumberValue = 0;
    m_bWarning = false;
    m_bEndOfExpression = false;
    m_lIndex = 0;
    m_lDepth = 0;
    m_vecChain.clear();
    m_lTokenStart = 0;
    m_lIgnoredPos = 0;
    m_lIgnoredLength = 0;
}

// Unless a passed-over number came first, the text from where the outermost
// sum stopped is the input left unused. A ';' or NUL is consumed by the token
// that ends the expression, so what follows it starts at the index.
void COrvaneParser::NoteUnusedTail()
{
    if (m_lIgnoredLength != 0)
        return;
    const long lStop = m_CurrTok == TOKEN_END ? m_lIndex : m_lTokenStart;
    const long lLength = static_cast<long>(m_strExpression.size()) - lStop;
    if (lLength > 0)
    {
        m_lIgnoredPos = lStop;
        m_lIgnoredLength = lLength;
    }
}

bool COrvaneParser::GetIgnoredInput(long& lPos, long& lLength) const
{
    lPos = m_lIgnoredPos;
    lLength = m_lIgnoredLength;
    return m_lIgnoredLength != 0;
}

// Each rule below calls the next tighter one from one place only. The sum
// rule is flattened: the rules below it, the primary rule, the names, the
// parentheses and (in optimised builds, which link the engine as one unit)
// the tokenizer are inlined into it, so that a level of nesting is one frame
// of this function (272 bytes in the release build) and reading a token calls
// nothing. The paths that would make that frame large stay out of line.

// sum ::= product (('+' | '-') product)*
// Flattening gains 10% on the corpus and 43% on the flat sum (medians of five runs).
[[gnu::flatten]] double COrvaneParser::Level_1()
{
    double x = 0;
    TokenValue op = TOKEN_END; // the operator before the next product; none before the first
    for (;;)
    {
        const double y = Level_2();
        if (op == TOKEN_PLUS)
            x = x + y;
        else if (op == TOKEN_MINUS)
            x = x - y;
        else
            x = y;
        if (m_CurrTok == TOKEN_PLUS || m_CurrTok == TOKEN_MINUS)
            op = m_CurrTok;
        else if (m_CurrTok == TOKEN_ASSIGN)
            throw CLiteralAssignationException(m_lIndex); // only a bare name may be assigned
        else
            return x;
    }
}

// product ::= power (('*' | '/') power)*
double COrvaneParser::Level_2()
{
    double x = 0;
    TokenValue op = TOKEN_END; // the operator before the next power; none before the first
    for (;;)
    {
        const double y = Level_3();
        if (op == TOKEN_MULTIPLY)
            x = x * y;
        else if (op == TOKEN_DIVIDE)
        {
            if (y == 0)
                throw CDivisionByZeroException(m_lIndex);
            x = x / y;
        }
        else
            x = y;
        if (m_CurrTok != TOKEN_MULTIPLY && m_CurrTok != TOKEN_DIVIDE)
            return x;
        op = m_CurrTok;
    }
}

// power ::= remainder ('^' power)?
double COrvaneParser::Level_3()
{
    const std::size_t base = m_vecChain.size();
    double x;
    for (;;)
    {
        x = Level_4();
        if (m_CurrTok != TOKEN_POWER)
            break;
        m_vecChain.push_back({x, TOKEN_POWER});
    }
    // The links left by Level_4 belong to the same right-grouping chain.
    for (; m_vecChain.size() > base; m_vecChain.pop_back())
    {
        const SChainLink& left = m_vecChain.back();
        if (left.op == TOKEN_POWER)
            x = pow(left.dValue, x);
        else if (x == 0)
            throw CDivisionByZeroException(m_lIndex);
        else
            x = std::fmod(left.dValue, x);
    }
    return x;
}

// remainder ::= postfix ('%' power)?   (the chain is folded by Level_3)
double COrvaneParser::Level_4()
{
    for (;;)
    {
        const double x = Level_5();
        if (m_CurrTok != TOKEN_MODULO)
            return x;
        m_vecChain.push_back({x, TOKEN_MODULO});
    }
}

// postfix ::= primary ('°' | '!' | number)*
double COrvaneParser::Level_5()
{
    double x = Primary();
    bool bIgnoring = false; // the last token was a number passed over here, in the noted run
    for (;;)
    {
        if (m_CurrTok == TOKEN_DEGREE)
        {
            GetToken();
            bIgnoring = false;
            x = x * m_dPi * orvane::detail::kOneOver180;
        }
        else if (m_CurrTok == TOKEN_NUMBER)
        {
            // A number after a complete operand is passed over. The first run
            // of such numbers is noted, from its first to the end of its last.
            if (m_lIgnoredLength == 0)
            {
                m_lIgnoredPos = m_lTokenStart;
                bIgnoring = true;
            }
            if (bIgnoring)
                m_lIgnoredLength = m_lIndex - m_lIgnoredPos;
            GetToken();
        }
        else if (m_CurrTok == TOKEN_FACTORIAL)
        {
            GetToken();
            bIgnoring = false;
            x = ffactor(x);
        }
        else
            return x;
    }
}

// primary ::= ('+' | '-')* operand
double COrvaneParser::Primary()
{
    bool bNegate = false;
    for (;;)
    {
        GetToken();
        if (m_CurrTok == TOKEN_MINUS)
            bNegate = !bNegate;
        else if (m_CurrTok != TOKEN_PLUS)
            break;
    }
    const double dValue = PrimaryOperand();
    return bNegate ? dValue * -1 : dValue;
}

// operand ::= number | name-expression | '(' sum ')'
double COrvaneParser::PrimaryOperand()
{
    switch (m_CurrTok)
    {
    case TOKEN_NUMBER:
    {
        const double dValue = m_dNumberValue; // the next number token overwrites it
        GetToken();
        return dValue;
    }
    case TOKEN_NAME:
        return NameOperand();
    case TOKEN_LEFT_PARENTHESIS:
        return Parenthesized();
    default:
        throw CMathematicExpressionExpectedException(m_lIndex);
    }
}

// group ::= '(' sum ')'
double COrvaneParser::Parenthesized()
{
    EnterNesting();
    const double dValue = Level_1();
    if (m_CurrTok != TOKEN_RIGHT_PARENTHESIS)
        throw CClosingParenthesisExpectedException(m_lIndex);
    GetToken();
    --m_lDepth;
    return dValue;
}

// Called just past the '(' or '=' that opens a level.
void COrvaneParser::EnterNesting()
{
    if (++m_lDepth > orvane::detail::kMaxNestingDepth)
        throw CExpressionTooDeepException(m_lIndex);
}

double COrvaneParser::pow(double x, double y)
{
    if (x == 0)
    {
        if (y < 0)
            throw CMathParameterMustBePositiveException(m_lIndex);
        if (y == 0)
        {
            m_strWarningMsg = "Warning: 0^0 replaced by 1";
            m_bWarning = true;
            return 1;
        }
    }
    return std::pow(x, y);
}

double COrvaneParser::ffactor(double x)
{
    if (x < 0)
        throw CFactorialDefForPositiveIntsException(m_lIndex);
    if (!IsWhole(x))
        throw CMathParameterMustBeAnIntegerException(m_lIndex);
    if (x == 0)
        return 1;
    // 171! already exceeds the largest double, and the product only grows.
    if (x > 170)
        return std::numeric_limits<double>::infinity();
    double r = x;
    for (double k = x - 1; k >= 2; --k)
        r = r * k;
    return r;
}
