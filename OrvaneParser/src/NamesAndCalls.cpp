// Names in an expression: variables, assignments and calls of the built-in
// functions.
#include "Compiler.h"
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace orvane::detail
{

namespace
{

// A name of at most seven bytes as one integer. Names hold no NUL byte, so
// two names of different length never give the same key.
constexpr std::uint64_t NameKey(std::string_view name)
{
    std::uint64_t ullKey = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        ullKey |= std::uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
    return ullKey;
}

constexpr std::uint64_t Key(FunctionId id)
{
    return NameKey(kFunctions[id].name);
}

// One switch on the packed name instead of string comparisons: 22% faster on the corpus.
constexpr int FindKey(std::uint64_t ullKey)
{
    switch (ullKey)
    {
    case Key(kAbs): return kAbs;
    case Key(kAcos): return kAcos;
    case Key(kAns): return kAns;
    case Key(kAsin): return kAsin;
    case Key(kAtan): return kAtan;
    case Key(kCos): return kCos;
    case Key(kCosh): return kCosh;
    case Key(kDeg): return kDeg;
    case Key(kExp): return kExp;
    case Key(kLn): return kLn;
    case Key(kLog): return kLog;
    case Key(kLogn): return kLogn;
    case Key(kNAp): return kNAp;
    case Key(kNCp): return kNCp;
    case Key(kProduct): return kProduct;
    case Key(kRad): return kRad;
    case Key(kSin): return kSin;
    case Key(kSinh): return kSinh;
    case Key(kSqrt): return kSqrt;
    case Key(kSqrtn): return kSqrtn;
    case Key(kSum): return kSum;
    case Key(kTan): return kTan;
    case Key(kTanh): return kTanh;
    default: return -1;
    }
}

// Every function of the table is found under its own name.
static_assert(
    []
    {
        for (int i = 0; i < kFunctionCount; ++i)
            if (kFunctions[i].name.size() > 7 || FindKey(NameKey(kFunctions[i].name)) != i)
                return false;
        return true;
    }());

} // namespace

int FindFunction(std::string_view name)
{
    return name.size() > 7 ? -1 : FindKey(NameKey(name));
}

} // namespace orvane::detail

using namespace orvane::detail;

// The paths below that need a std::string for the name are out of line, so
// that the flattened grammar's frame holds no string (288 bytes a level of
// nesting instead of 480).

[[gnu::noinline]] double orvane::detail::VariableValue(const std::map<std::string, double>& mapVariables,
                                                       std::string_view name, long lPos)
{
    const auto it = mapVariables.find(std::string(name));
    if (it == mapVariables.end())
        throw CUndefinedVariableException(std::string(name), lPos);
    return it->second;
}

[[gnu::noinline]] void orvane::detail::SetVariable(std::map<std::string, double>& mapVariables,
                                                   std::string_view name, double dValue,
                                                   unsigned long long& ullGeneration)
{
    ullGeneration += mapVariables.insert_or_assign(std::string(name), dValue).second; // created
}

[[noreturn, gnu::cold, gnu::noinline]] void
orvane::detail::ThrowNotAFunction(const std::map<std::string, double>& mapVariables, std::string_view name,
                                  long lPos)
{
    const std::string strName(name);
    if (mapVariables.count(strName) != 0)
        throw CImplicitMultiplicationException(strName, lPos);
    throw CUnknownFunctionCalledException(strName, lPos);
}

namespace
{

[[noreturn, gnu::cold, gnu::noinline]] void ThrowIllegalUse(int iFunction, long lPos)
{
    throw CIllegalUseOfFonctionNameException(std::string(kFunctions[iFunction].name), lPos);
}

[[noreturn, gnu::cold, gnu::noinline]] void ThrowConstantAssignation(std::string_view name, long lPos)
{
    throw CConstantAssignationException(std::string(name), lPos);
}

} // namespace

// name-expression ::= call | name '=' sum | name
template <class Mode> typename Mode::Operand COrvaneParser::NameOperand(Mode mode)
{
    const int iFunction = FindFunction(m_strName);
    if (iFunction >= 0)
        return FunctionCall(mode, iFunction);

    // Later tokens overwrite m_strName; the name stays where it is in the text.
    const std::string_view name(m_strExpression.data() + m_lTokenStart, m_strName.size());
    Mode::Next(*this);
    if (m_CurrTok == TOKEN_LEFT_PARENTHESIS)
        mode.NotAFunction(*this, name);
    if (m_CurrTok == TOKEN_ASSIGN)
        return Assignment(mode, name);
    return mode.Variable(*this, name);
}

// assignment ::= name '=' sum
template <class Mode> typename Mode::Operand COrvaneParser::Assignment(Mode mode, std::string_view name)
{
    // The constants are refused by name, whatever the map holds.
    if (name == "pi" || name == "e")
        ThrowConstantAssignation(name, m_lIndex);
    EnterNesting();
    const std::size_t nStart = mode.StartAssignment(name);
    const typename Mode::Operand x = Level_1(mode);
    --m_lDepth;
    return mode.Assigned(*this, nStart, name, x);
}

// call ::= function-name '(' parameters ')'
// parameters ::= sum (',' sum){count - 1}
template <class Mode> typename Mode::Operand COrvaneParser::FunctionCall(Mode mode, int iFunction)
{
    if (Mode::Next(*this) != TOKEN_LEFT_PARENTHESIS)
        ThrowIllegalUse(iFunction, m_lIndex);
    EnterNesting();
    const std::size_t nStart = mode.StartCall(kFunctions[iFunction].name);
    typename Mode::Parameter aParameters[4];
    const int iCount = kFunctions[iFunction].iParameters;
    for (int i = 0; i < iCount; ++i)
    {
        if (i > 0)
        {
            if (m_CurrTok != TOKEN_COMMA)
                throw CTooFewParametersException(m_lIndex);
            mode.NextArgument();
        }
        aParameters[i] = mode.Argument(Level_1(mode));
    }
    // The function runs before the end of the list is examined.
    const auto value = mode.Call(*this, iFunction, aParameters);
    if (m_CurrTok == TOKEN_RIGHT_PARENTHESIS)
    {
        Mode::Next(*this);
        --m_lDepth;
        return mode.EndCall(nStart, value);
    }
    if (m_CurrTok == TOKEN_COMMA)
        throw CTooManyParametersException(m_lIndex);
    throw CClosingParenthesisExpectedException(m_lIndex);
}

// Out of line, with the texts that sum and product take, so that the
// flattened grammar's frame stays small (288 bytes a level instead of 528).
[[gnu::noinline]] double COrvaneParser::CallFunction(int iFunction, const double* p)
{
    switch (iFunction)
    {
    case kAbs:
        return abs(p[0]);
    case kAcos:
        return Acos(p[0]);
    case kAns:
        return AnswerAt(p[0]).dValue;
    case kAsin:
        return Asin(p[0]);
    case kAtan:
        return Atan(p[0]);
    case kCos:
        return cos(p[0]);
    case kCosh:
        return cosh(p[0]);
    case kDeg:
        return deg(p[0]);
    case kExp:
        return exp(p[0]);
    case kLn:
        return ln(p[0]);
    case kLog:
        return log(p[0]);
    case kLogn:
        return logn(p[0], p[1]);
    case kNAp:
        return nAp(p[0], p[1]);
    case kNCp:
        return nCp(p[0], p[1]);
    case kProduct:
        return product("", "", p[2], p[3]);
    case kRad:
        return rad(p[0]);
    case kSin:
        return sin(p[0]);
    case kSinh:
        return sinh(p[0]);
    case kSqrt:
        return sqrt(p[0]);
    case kSqrtn:
        return sqrtn(p[0], p[1]);
    case kSum:
        return sum("", "", p[2], p[3]);
    case kTan:
        return tan(p[0]);
    case kTanh:
        return tanh(p[0]);
    default:
        throw CUnknownFunctionCalledException(std::string(kFunctions[iFunction].name), m_lIndex);
    }
}

// The grammar calls in here for every name.
template COrvaneParser::SEvaluation::Operand COrvaneParser::NameOperand(SEvaluation);
template COrvaneParser::SReading::Operand COrvaneParser::NameOperand(SReading);
template COrvaneParser::SCompiling::Operand COrvaneParser::NameOperand(SCompiling);
