// The evaluation entry and the operator grammar, by recursive descent.
//
// Chains of right-grouping operators (^ and %) are read in a loop and folded
// from their right end, which gives the same values, errors and
// positions as the right-recursive rules without one stack frame per
// operator. Only parentheses, call lists and assignments nest, and they are
// bounded by kMaxNestingDepth.
//
// The same rules also produce the reading of an expression (how it was
// grouped, as a text): they are templates over a mode (ParserDetail.h) that
// either keeps values only or also writes the text.
#include "Compiler.h"
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cxxabi.h>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using orvane::detail::IsWhole;

double COrvaneParser::Evaluate(const std::string& expression)
{
    const double dValue = EvaluateText(expression, SEvaluation{});
    RecordAnswer(dValue);
    return dValue;
}

double COrvaneParser::Evaluate(const std::string& expression, std::string& strReading)
{
    const double dValue = ReadText(expression, strReading);
    try
    {
        RecordAnswer(dValue);
    }
    catch (...)
    {
        strReading.clear();
        throw;
    }
    return dValue;
}

// Puts the answer of the evaluation just made (of m_strExpression) at the
// front of the history.
void COrvaneParser::RecordAnswer(double dValue)
{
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
}

// Everything Evaluate does but recording the answer: the value, or the
// engine's error for any failure.
template <class Mode> double COrvaneParser::EvaluateText(const std::string& expression, Mode mode)
{
    try
    {
        ResetParserMembers(expression);
        const double dValue = Mode::Value(Level_1(mode));
        NoteUnusedTail();
        mode.Finish();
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

double COrvaneParser::EvaluateWithoutEffects(const std::string& expression, std::string& strWarningMsg,
                                             long& lIgnoredPos, long& lIgnoredLength, std::string* pReading)
{
    // Only an assignment changes a variable, and it needs an '='; the
    // variables are copied for such an expression only.
    const bool bMayAssign = expression.find('=') != std::string::npos;
    const orvane::detail::CStatePreserver preserver(
        m_strExpression, m_strWarningMsg, m_bWarning, m_lIgnoredPos, m_lIgnoredLength,
        bMayAssign ? &m_mapVariables : nullptr, m_ullVariablesGeneration);
    const double dValue =
        pReading == nullptr ? EvaluateText(expression, SEvaluation{}) : ReadText(expression, *pReading);
    // Handed over without a copy that could fail: the preserver puts the
    // last Evaluate's warning back in its place.
    strWarningMsg.clear();
    if (m_bWarning)
        strWarningMsg.swap(m_strWarningMsg);
    lIgnoredPos = m_lIgnoredPos;
    lIgnoredLength = m_lIgnoredLength;
    return dValue;
}

// EvaluateText that also writes the reading into strReading (empty on an error).
double COrvaneParser::ReadText(const std::string& expression, std::string& strReading)
{
    // The caller's text is written in place, keeping its storage, unless it
    // is the expression itself.
    std::string strAside;
    std::string& strOut = &strReading == &expression ? strAside : strReading;
    // Room for the spaces around operators: one allocation in place of a
    // growth by steps.
    SReading::SText text(strOut, 2 * expression.size() + 16);
    double dValue;
    try
    {
        dValue = EvaluateText(expression, SReading{&text});
    }
    catch (...)
    {
        strReading.clear(); // no reading for an error
        throw;
    }
    if (&strOut != &strReading)
        strReading.swap(strOut);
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
// of this function (288 bytes of stack in the release build) and reading a
// token calls nothing. The paths that would make that frame large stay out of
// line. A reading calls its tokenizer out of line but for operators and an
// operand's first token, which keeps its level under 400 bytes (576 with the
// tokenizer inlined at every call, for no gain in time).

// sum ::= product (('+' | '-') product)*
// Flattening gains 10% on the corpus and 43% on the flat sum (medians of five runs).
template <class Mode> [[gnu::flatten]] typename Mode::Operand COrvaneParser::Level_1(Mode mode)
{
    typename Mode::Operand x{};
    TokenValue op = TOKEN_END; // the operator before the next product; none before the first
    for (;;)
    {
        const typename Mode::Operand y = Level_2(mode);
        if (op == TOKEN_PLUS)
            x = mode.Infix(*this, x, TOKEN_PLUS, y);
        else if (op == TOKEN_MINUS)
            x = mode.Infix(*this, x, TOKEN_MINUS, y);
        else
            x = y;
        if (m_CurrTok == TOKEN_PLUS || m_CurrTok == TOKEN_MINUS)
        {
            op = m_CurrTok;
            mode.LeftOperand(x, op);
        }
        else if (m_CurrTok == TOKEN_ASSIGN)
            throw CLiteralAssignationException(m_lIndex); // only a bare name may be assigned
        else
            return x;
    }
}

// product ::= power (('*' | '/') power)*
template <class Mode> typename Mode::Operand COrvaneParser::Level_2(Mode mode)
{
    typename Mode::Operand x{};
    TokenValue op = TOKEN_END; // the operator before the next power; none before the first
    for (;;)
    {
        const typename Mode::Operand y = Level_3(mode);
        if (op == TOKEN_MULTIPLY)
            x = mode.Infix(*this, x, TOKEN_MULTIPLY, y);
        else if (op == TOKEN_DIVIDE)
            x = mode.Infix(*this, x, TOKEN_DIVIDE, y);
        else
            x = y;
        if (m_CurrTok != TOKEN_MULTIPLY && m_CurrTok != TOKEN_DIVIDE)
            return x;
        op = m_CurrTok;
        mode.LeftOperand(x, op);
    }
}

// power ::= remainder ('^' power)?
template <class Mode> typename Mode::Operand COrvaneParser::Level_3(Mode mode)
{
    const std::size_t base = mode.StartChain(*this);
    typename Mode::Chain chain;
    typename Mode::Operand x;
    for (;;)
    {
        x = Level_4(mode, chain);
        if (m_CurrTok != TOKEN_POWER)
            break;
        mode.Link(*this, chain, x, TOKEN_POWER);
    }
    // The links left by Level_4 belong to the same right-grouping chain.
    return mode.EndChain(*this, chain, base, x);
}

// remainder ::= postfix ('%' power)?   (the chain is folded by Level_3)
template <class Mode> typename Mode::Operand COrvaneParser::Level_4(Mode mode, typename Mode::Chain& chain)
{
    for (;;)
    {
        const typename Mode::Operand x = Level_5(mode);
        if (m_CurrTok != TOKEN_MODULO)
            return x;
        mode.Link(*this, chain, x, TOKEN_MODULO);
    }
}

// postfix ::= primary ('°' | '!' | number)*
template <class Mode> typename Mode::Operand COrvaneParser::Level_5(Mode mode)
{
    typename Mode::Operand x = Primary(mode);
    bool bIgnoring = false; // the last token was a number passed over here, in the noted run
    for (;;)
    {
        if (m_CurrTok == TOKEN_DEGREE)
        {
            Mode::Next(*this);
            bIgnoring = false;
            x = mode.Postfix(*this, x, TOKEN_DEGREE);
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
            Mode::Next(*this);
        }
        else if (m_CurrTok == TOKEN_FACTORIAL)
        {
            Mode::Next(*this);
            bIgnoring = false;
            x = mode.Postfix(*this, x, TOKEN_FACTORIAL);
        }
        else
            return x;
    }
}

// primary ::= ('+' | '-')* operand
template <class Mode> typename Mode::Operand COrvaneParser::Primary(Mode mode)
{
    bool bNegate = false;
    typename Mode::Signs signs;
    for (;;)
    {
        Mode::NextOperand(*this);
        if (m_CurrTok == TOKEN_MINUS)
            bNegate = !bNegate;
        else if (m_CurrTok != TOKEN_PLUS)
            break;
        mode.Sign(signs, m_CurrTok);
    }
    return mode.Signed(signs, PrimaryOperand(mode), bNegate);
}

// operand ::= number | name-expression | '(' sum ')'
template <class Mode> typename Mode::Operand COrvaneParser::PrimaryOperand(Mode mode)
{
    switch (m_CurrTok)
    {
    case TOKEN_NUMBER:
    {
        // The next number token overwrites the value and the token's place.
        const typename Mode::Operand x =
            mode.Number(m_dNumberValue, std::string_view(m_strExpression.data() + m_lTokenStart,
                                                         static_cast<std::size_t>(m_lIndex - m_lTokenStart)));
        Mode::Next(*this);
        return x;
    }
    case TOKEN_NAME:
        return NameOperand(mode);
    case TOKEN_LEFT_PARENTHESIS:
        return Parenthesized(mode);
    default:
        throw CMathematicExpressionExpectedException(m_lIndex);
    }
}

// group ::= '(' sum ')'
template <class Mode> typename Mode::Operand COrvaneParser::Parenthesized(Mode mode)
{
    EnterNesting();
    const typename Mode::Operand x = Level_1(mode);
    if (m_CurrTok != TOKEN_RIGHT_PARENTHESIS)
        throw CClosingParenthesisExpectedException(m_lIndex);
    Mode::Next(*this);
    --m_lDepth;
    return x;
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
    // x^2 and x^3 are the powers written most, and pow is slow for them.
    double r = 0;
    if (y >= 2 && y <= orvane::detail::kShortPowerMax && orvane::detail::IsWhole(y) &&
        orvane::detail::ShortPower(x, static_cast<int>(y), r))
        return r;
    return std::pow(x, y);
}

namespace
{

// p = a*b rounded and e = a*b - p exactly (Dekker's product; no fused
// operation, which a portable build may lack), for products far from
// overflow and underflow.
void TwoProduct(double a, double b, double& p, double& e)
{
    constexpr double kSplit = 134217729.0; // 2^27 + 1
    p = a * b;
    double t = kSplit * a;
    const double aHigh = t - (t - a);
    const double aLow = a - aHigh;
    t = kSplit * b;
    const double bHigh = t - (t - b);
    const double bLow = b - bHigh;
    e = ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
}

} // namespace

// The machine code computes the same steps, with fused operations for the
// exact errors, so that both make the same choice.
bool orvane::detail::ShortPower(double x, int n, double& r)
{
    double h = 0, l = 0;
    TwoProduct(x, x, h, l);
    for (int i = 2; i < n; ++i)
    {
        double p = 0, e = 0;
        TwoProduct(h, x, p, e);
        l = l * x + e;
        h = p;
    }
    r = h + l;
    const double d = (h - r) + l; // what r leaves out, to about 2^-100 of r
    const double dAbs = std::fabs(r);
    if (!(dAbs >= kShortPowerLow && dAbs <= kShortPowerHigh))
        return false;
    const double dSpacing = dAbs - std::bit_cast<double>(std::bit_cast<std::uint64_t>(dAbs) - 1);
    return std::fabs(d) <= kShortPowerSlack * dSpacing;
}

double COrvaneParser::ffactor(double x)
{
    if (x < 0)
        throw CFactorialDefForPositiveIntsException(m_lIndex);
    const double r = orvane::detail::WholeFactorial(x);
    if (std::isnan(r))
        throw CMathParameterMustBeAnIntegerException(m_lIndex);
    return r;
}

double orvane::detail::WholeFactorial(double x)
{
    if (!IsWhole(x))
        return std::numeric_limits<double>::quiet_NaN();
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

// The names and calls call back into the sum rule.
template COrvaneParser::SEvaluation::Operand COrvaneParser::Level_1(SEvaluation);
template COrvaneParser::SReading::Operand COrvaneParser::Level_1(SReading);
template COrvaneParser::SCompiling::Operand COrvaneParser::Level_1(SCompiling);
