// Names in an expression: variables, assignments and calls of the built-in
// functions.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <cstdint>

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

// One switch on the packed name instead of string comparisons.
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
static_assert([] {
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

// name-expression ::= call | name '=' sum | name
// Out of line, so that the frame of the power rule, which inlines the rest of
// the grammar, stays small (deep nesting keeps to little stack).
[[gnu::noinline]] double COrvaneParser::NameOperand()
{
    const std::string name = m_strName; // later tokens overwrite m_strName
    const int iFunction = FindFunction(name);
    if (iFunction >= 0)
        return FunctionCall(name, iFunction);

    GetToken();
    if (m_CurrTok == TOKEN_LEFT_PARENTHESIS)
    {
        if (m_mapVariables.count(name) != 0)
            throw CImplicitMultiplicationException(name, m_lIndex);
        throw CUnknownFunctionCalledException(name, m_lIndex);
    }
    if (m_CurrTok == TOKEN_ASSIGN)
        return Assignment(name);

    const auto it = m_mapVariables.find(name);
    if (it == m_mapVariables.end())
        throw CUndefinedVariableException(name, m_lIndex);
    return it->second;
}

// assignment ::= name '=' sum
double COrvaneParser::Assignment(const std::string& name)
{
    // The constants are refused by name, whatever the map holds.
    if (name == "pi" || name == "e")
        throw CConstantAssignationException(name, m_lIndex);
    EnterNesting();
    const double dValue = Level_1();
    --m_lDepth;
    m_mapVariables[name] = dValue;
    return dValue;
}

// call ::= function-name '(' parameters ')'
double COrvaneParser::FunctionCall(const std::string& name, int iFunction)
{
    if (GetToken() != TOKEN_LEFT_PARENTHESIS)
        throw CIllegalUseOfFonctionNameException(name, m_lIndex);
    EnterNesting();
    double adParameters[4];
    ParseParameters(kFunctions[iFunction].iParameters, adParameters);
    // The function runs before the end of the list is examined.
    const double dValue = CallFunction(iFunction, adParameters);
    if (m_CurrTok == TOKEN_RIGHT_PARENTHESIS)
    {
        GetToken();
        --m_lDepth;
        return dValue;
    }
    if (m_CurrTok == TOKEN_COMMA)
        throw CTooManyParametersException(m_lIndex);
    throw CClosingParenthesisExpectedException(m_lIndex);
}

// parameters ::= sum (',' sum){iCount - 1}
void COrvaneParser::ParseParameters(int iCount, double* pdParameters)
{
    for (int i = 0; i < iCount; ++i)
    {
        if (i > 0 && m_CurrTok != TOKEN_COMMA)
            throw CTooFewParametersException(m_lIndex);
        pdParameters[i] = Level_1();
    }
}

double COrvaneParser::CallFunction(int iFunction, const double* p)
{
    switch (iFunction)
    {
    case kAbs: return abs(p[0]);
    case kAcos: return Acos(p[0]);
    case kAns: return AnswerAt(p[0]).dValue;
    case kAsin: return Asin(p[0]);
    case kAtan: return Atan(p[0]);
    case kCos: return cos(p[0]);
    case kCosh: return cosh(p[0]);
    case kDeg: return deg(p[0]);
    case kExp: return exp(p[0]);
    case kLn: return ln(p[0]);
    case kLog: return log(p[0]);
    case kLogn: return logn(p[0], p[1]);
    case kNAp: return nAp(p[0], p[1]);
    case kNCp: return nCp(p[0], p[1]);
    case kProduct: return product("", "", p[2], p[3]);
    case kRad: return rad(p[0]);
    case kSin: return sin(p[0]);
    case kSinh: return sinh(p[0]);
    case kSqrt: return sqrt(p[0]);
    case kSqrtn: return sqrtn(p[0], p[1]);
    case kSum: return sum("", "", p[2], p[3]);
    case kTan: return tan(p[0]);
    case kTanh: return tanh(p[0]);
    default: throw CUnknownFunctionCalledException(std::string(kFunctions[iFunction].name), m_lIndex);
    }
}
