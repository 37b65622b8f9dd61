// Compiled expressions: a text read once, evaluated many times.
#include "Compiler.h"
#include "ParserDetail.h"
#ifdef ORVANEPARSER_JIT
#include "Jit.h"
#endif

#include <OrvaneParser/OrvaneParser.h>

#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <string>
#include <utility>

using orvane::detail::CProgram;
using orvane::detail::EForm;
using orvane::detail::EInstruction;
using orvane::detail::EOperand;
using orvane::detail::SInstruction;

struct COrvaneExpression::SCompiled
{
    SCompiled(COrvaneParser* pParserIn, const std::string& strExpressionIn)
        : pfnEntry(&EvaluateProgram), pParser(pParserIn), strExpression(strExpressionIn)
    {
    }
    SCompiled(const SCompiled& other)
        : pfnEntry(&EvaluateProgram), pParser(other.pParser), strExpression(other.strExpression),
          program(other.program), strWarningMsg(other.strWarningMsg), bEvaluated(other.bEvaluated)
    {
        program.Link(); // to its own constants and temporaries
    }
    SCompiled& operator=(const SCompiled&) = delete;

    // The next evaluation's way, which the inline Evaluate of the header
    // calls: so it comes first, and stays first (callers are built with it).
    double (*pfnEntry)(SCompiled*);
    COrvaneParser* pParser;
    std::string strExpression;
    CProgram program;
    std::string strWarningMsg; // of the last Evaluate
    bool bEvaluated = false;
    // The evaluation by the instructions (where the machine code gave up,
    // or there is none).
    [[gnu::visibility("hidden")]] static double EvaluateProgram(SCompiled* pCompiled);
#ifdef ORVANEPARSER_JIT
    // A constant, once evaluated (which it always is the same way, warning
    // nothing): no code, which would cost more than this.
    static double EvaluateConstant(SCompiled* pCompiled)
    {
        return *pCompiled->program.pResult;
    }
    // Straight to the machine code next time, if there is one.
    void EnterCode()
    {
        pfnEntry = machine.pfnCode != nullptr ? reinterpret_cast<double (*)(SCompiled*)>(machine.pfnCode)
                                              : &EvaluateProgram;
    }
    orvane::detail::SMachineState machine; // never copied: it holds the addresses of this program
#endif
};

// ---- The program

const double* CProgram::Address(EOperand kind, std::uint32_t n)
{
    switch (kind)
    {
    case EOperand::kConstant:
        return &vecData[n];
    case EOperand::kTemporary:
        return &vecData[nTemporaries + n];
    case EOperand::kVariable:
        return vecVariables[n].pValue != nullptr ? vecVariables[n].pValue : &vecData[nPlaceholders + n];
    default:
        return &vecData[0];
    }
}

void CProgram::Link()
{
    for (SInstruction& instruction : vecCode)
    {
        instruction.pA = Address(instruction.aKind, instruction.a);
        instruction.pB = Address(instruction.bKind, instruction.b);
        instruction.pDst = const_cast<double*>(Address(instruction.dstKind, instruction.dst));
        instruction.pC = Address(instruction.cKind, instruction.c);
    }
    pResult = Address(resultKind, nResult);
}

void CProgram::Resolve(std::map<std::string, double>& mapVariables, unsigned long long ullGenerationNow)
{
    bAllVariables = true;
    for (orvane::detail::SVariableSlot& slot : vecVariables)
    {
        const auto it = mapVariables.find(slot.strName);
        slot.pValue = it == mapVariables.end() ? nullptr : &it->second;
        bAllVariables = bAllVariables && slot.pValue != nullptr;
    }
    ullGeneration = ullGenerationNow;
    Link();
}

// ---- Compiling

namespace
{

struct SStackEntry
{
    EOperand kind;
    std::uint32_t n;   // a temporary's depth, a variable's slot
    double dValue;     // a constant's value
    std::uint32_t nAt; // a variable read: the instruction it comes before
};

// Ends the compilation at an instruction that always raises.
struct SStop
{
};

constexpr std::uint32_t kNoOperand = ~0u;

} // namespace

class CProgramBuilder
{
public:
    // nEstimate: about how many operands and instructions to expect.
    CProgramBuilder(CProgram& program, std::size_t nEstimate) : m_program(program)
    {
        // Constants, then as many temporaries and a value per variable.
        m_program.vecData.reserve(2 * nEstimate + 8);
        m_program.vecData.assign(1, 0.0);
        m_program.vecCode.reserve(nEstimate + 1); // and the end
        m_program.vecReads.reserve(nEstimate);
        m_program.vecVariables.reserve(std::min<std::size_t>(nEstimate, 8));
        m_vecStack.reserve(nEstimate);
        m_vecLinks.reserve(nEstimate);
    }

    std::uint32_t PushConstant(double dValue) { return Push({EOperand::kConstant, 0, dValue, 0}); }

    std::uint32_t PushRead(std::string_view name, long lPos)
    {
        const std::uint32_t nSlot = Slot(name);
        const auto nAt = static_cast<std::uint32_t>(m_program.vecCode.size());
        m_program.vecReads.push_back({nAt, nSlot, lPos});
        return Push({EOperand::kVariable, nSlot, 0, nAt});
    }

    bool IsConstant(std::uint32_t x) const { return m_vecStack[x].kind == EOperand::kConstant; }
    double ConstantOf(std::uint32_t x) const { return m_vecStack[x].dValue; }

    // x, and what is above it, becomes the constant dValue.
    std::uint32_t Fold(std::uint32_t x, double dValue)
    {
        m_vecStack.resize(x + 1);
        m_vecStack[x] = {EOperand::kConstant, 0, dValue, 0};
        return x;
    }

    // An instruction on x (and y), whose result takes x's place as a temporary.
    std::uint32_t Emit(EInstruction code, long lPos, std::uint32_t x, std::uint32_t y = kNoOperand,
                       int iFunction = 0)
    {
        SInstruction instruction{};
        instruction.code = code;
        instruction.iFunction = static_cast<std::uint8_t>(iFunction);
        instruction.lPos = lPos;
        Describe(x, instruction.aKind, instruction.a);
        if (y != kNoOperand)
            Describe(y, instruction.bKind, instruction.b);
        instruction.dstKind = EOperand::kTemporary;
        instruction.dst = x;
        m_program.vecCode.push_back(instruction);
        m_program.bMayWarn = m_program.bMayWarn || code == EInstruction::kPower;
        m_vecStack.resize(x + 1);
        m_vecStack[x] = {EOperand::kTemporary, x, 0, 0};
        return x;
    }

    SInstruction& Last() { return m_program.vecCode.back(); }

    // The assignment of x to the variable name.
    void Store(std::string_view name, std::uint32_t x)
    {
        const std::uint32_t nSlot = Slot(name);
        KeepReadsOf(nSlot);
        SInstruction instruction{};
        instruction.code = EInstruction::kStore;
        Describe(x, instruction.aKind, instruction.a);
        instruction.dstKind = EOperand::kVariable;
        instruction.dst = nSlot;
        m_program.vecCode.push_back(instruction);
    }

    // The last instruction, which raises.
    void End(EInstruction code, long lPos, std::string_view name = {})
    {
        SInstruction instruction{};
        instruction.code = code;
        instruction.lPos = lPos;
        if (code == EInstruction::kNotAFunction)
            instruction.a = Slot(name);
        m_program.vecCode.push_back(instruction);
    }

    void Finish(std::uint32_t nResult)
    {
        SInstruction end{};
        end.code = EInstruction::kEnd;
        m_program.vecCode.push_back(end);
        auto& vecCode = m_program.vecCode;
        for (std::size_t i = 1; i < vecCode.size(); ++i)
        {
            const SInstruction& last = vecCode[i - 1];
            SInstruction& instruction = vecCode[i];
            if (last.dstKind != EOperand::kTemporary)
                continue;
            if (instruction.aKind == EOperand::kTemporary && instruction.a == last.dst)
                instruction.form = EForm::kLeftFromLast;
            else if (instruction.bKind == EOperand::kTemporary && instruction.b == last.dst)
                instruction.form = EForm::kRightFromLast;
        }
        FuseProducts(); // and sets each instruction's entry
        if (nResult != kNoOperand)
            Describe(nResult, m_program.resultKind, m_program.nResult);
        std::vector<double>& vecData = m_program.vecData;
        m_program.nTemporaries = vecData.size();
        m_program.nPlaceholders = m_program.nTemporaries + m_nMaxDepth;
        vecData.resize(m_program.nPlaceholders + m_program.vecVariables.size(), 0.0);
    }

    std::vector<std::pair<std::uint32_t, TokenValue>> m_vecLinks; // of the open chains of ^ and %

private:
    // A product whose result the next instruction, a sum or a difference,
    // takes becomes one instruction with it: the same two operations, one
    // dispatch fewer (Horner form of degree 3: 13.6 -> 10.7 ns). Neither can
    // raise, so a variable read tested between them is tested before both.
    void FuseProducts()
    {
        auto& vecCode = m_program.vecCode;
        // The reads are in the order of the instructions they come before.
        auto itRead = m_program.vecReads.begin();
        const auto moveReads = [&](std::size_t nFrom, std::size_t nTo)
        {
            for (; itRead != m_program.vecReads.end() && itRead->nAt == nFrom; ++itRead)
                itRead->nAt = static_cast<std::uint32_t>(nTo);
        };
        std::size_t nTo = 0;
        for (std::size_t i = 0; i < vecCode.size(); ++i, ++nTo)
        {
            moveReads(i, nTo);
            // Moved only once a fusion left a gap: copying every instruction
            // was half of Finish (sqrt((a-b)^2+(x-y)^2): 7178 -> 6754
            // instructions a Compile).
            SInstruction& instruction = vecCode[nTo];
            if (nTo != i)
                instruction = vecCode[i];
            const bool bSum = i + 1 < vecCode.size() && (vecCode[i + 1].code == EInstruction::kAdd ||
                                                         vecCode[i + 1].code == EInstruction::kSubtract);
            if (instruction.code == EInstruction::kMultiply && bSum && vecCode[i + 1].form != EForm::kMemory)
            {
                const SInstruction& sum = vecCode[i + 1];
                const bool bLeft = sum.form == EForm::kLeftFromLast; // the product is the sum's left operand
                if (sum.code == EInstruction::kAdd)
                    instruction.code = bLeft ? EInstruction::kMultiplyAdd : EInstruction::kAddProduct;
                else
                    instruction.code =
                        bLeft ? EInstruction::kMultiplySubtract : EInstruction::kSubtractProduct;
                instruction.cKind = bLeft ? sum.bKind : sum.aKind;
                instruction.c = bLeft ? sum.b : sum.a;
                instruction.dstKind = sum.dstKind;
                instruction.dst = sum.dst;
                moveReads(++i, nTo);
            }
            instruction.iEntry = static_cast<std::uint8_t>(3 * static_cast<int>(instruction.code) +
                                                           static_cast<int>(instruction.form));
        }
        moveReads(vecCode.size(), nTo);
        vecCode.resize(nTo);
    }

    std::uint32_t Push(const SStackEntry& entry)
    {
        m_vecStack.push_back(entry);
        m_nMaxDepth = std::max(m_nMaxDepth, m_vecStack.size());
        return static_cast<std::uint32_t>(m_vecStack.size() - 1);
    }

    std::uint32_t Slot(std::string_view name)
    {
        auto& vecVariables = m_program.vecVariables;
        for (std::size_t i = 0; i < vecVariables.size(); ++i)
            if (vecVariables[i].strName == name)
                return static_cast<std::uint32_t>(i);
        vecVariables.push_back({std::string(name), nullptr});
        return static_cast<std::uint32_t>(vecVariables.size() - 1);
    }

    void Describe(std::uint32_t x, EOperand& kind, std::uint32_t& n)
    {
        const SStackEntry& entry = m_vecStack[x];
        kind = entry.kind;
        if (kind == EOperand::kConstant)
        {
            n = static_cast<std::uint32_t>(m_program.vecData.size());
            m_program.vecData.push_back(entry.dValue);
        }
        else
            n = entry.n;
    }

    // An operand read from the variable nSlot but not used yet must keep the
    // value it had when read: a load at that point keeps it in its temporary.
    void KeepReadsOf(std::uint32_t nSlot)
    {
        auto& vecCode = m_program.vecCode;
        for (std::uint32_t d = 0; d < m_vecStack.size(); ++d)
        {
            const SStackEntry entry = m_vecStack[d];
            if (entry.kind != EOperand::kVariable || entry.n != nSlot)
                continue;
            SInstruction load{};
            load.code = EInstruction::kLoad;
            load.aKind = EOperand::kVariable;
            load.a = nSlot;
            load.dstKind = EOperand::kTemporary;
            load.dst = d;
            vecCode.insert(vecCode.begin() + entry.nAt, load);
            for (SStackEntry& other : m_vecStack)
                if (other.kind == EOperand::kVariable && other.nAt > entry.nAt)
                    ++other.nAt;
            // The read is still tested before the load.
            for (orvane::detail::SVariableRead& read : m_program.vecReads)
                if (read.nAt > entry.nAt)
                    ++read.nAt;
            m_vecStack[d] = {EOperand::kTemporary, d, 0, 0};
        }
    }

    CProgram& m_program;
    std::vector<SStackEntry> m_vecStack;
    std::size_t m_nMaxDepth = 0;
};

namespace
{

EInstruction InstructionOf(TokenValue op)
{
    switch (op)
    {
    case TOKEN_PLUS:
        return EInstruction::kAdd;
    case TOKEN_MINUS:
        return EInstruction::kSubtract;
    case TOKEN_MULTIPLY:
        return EInstruction::kMultiply;
    case TOKEN_DIVIDE:
        return EInstruction::kDivide;
    case TOKEN_POWER:
        return EInstruction::kPower;
    case TOKEN_DEGREE:
        return EInstruction::kDegree;
    case TOKEN_FACTORIAL:
        return EInstruction::kFactorial;
    default:
        return EInstruction::kModulo;
    }
}

} // namespace

// Computes an operation on constants now, by the operation itself, unless it
// raises an error or a warning: then it stays an instruction, to raise it
// when evaluated.
template <typename Operation> bool TryFold(bool& bWarning, Operation&& operation, double& dValue)
{
    const bool bSavedWarning = bWarning;
    bWarning = false;
    bool bFolded = true;
    try
    {
        dValue = operation();
    }
    catch (const COrvaneParserException&)
    {
        bFolded = false;
    }
    bFolded = bFolded && !bWarning;
    bWarning = bSavedWarning;
    return bFolded;
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Number(double dValue, std::string_view) const
{
    return pBuilder->PushConstant(dValue);
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Variable(COrvaneParser& parser,
                                                                       std::string_view name) const
{
    // The constants are always in the map with these values: no assignment
    // reaches them and ResetVariables puts them back.
    if (name == "pi")
        return pBuilder->PushConstant(parser.m_dPi);
    if (name == "e")
        return pBuilder->PushConstant(parser.m_dE);
    return pBuilder->PushRead(name, parser.m_lIndex);
}

void COrvaneParser::SCompiling::NotAFunction(COrvaneParser& parser, std::string_view name) const
{
    pBuilder->End(EInstruction::kNotAFunction, parser.m_lIndex, name);
    throw SStop{};
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Infix(COrvaneParser& parser, Operand x,
                                                                    TokenValue op, Operand y) const
{
    CProgramBuilder& builder = *pBuilder;
    double dValue;
    if (builder.IsConstant(x) && builder.IsConstant(y) &&
        TryFold(
            parser.m_bWarning,
            [&] { return SEvaluation::Combine(parser, builder.ConstantOf(x), op, builder.ConstantOf(y)); },
            dValue))
        return builder.Fold(x, dValue);
    return builder.Emit(InstructionOf(op), parser.m_lIndex, x, y);
}

std::size_t COrvaneParser::SCompiling::StartChain(COrvaneParser&) const
{
    return pBuilder->m_vecLinks.size();
}

void COrvaneParser::SCompiling::Link(COrvaneParser&, Chain&, Operand x, TokenValue op) const
{
    pBuilder->m_vecLinks.emplace_back(x, op);
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::EndChain(COrvaneParser& parser, const Chain&,
                                                                       std::size_t base, Operand x) const
{
    auto& vecLinks = pBuilder->m_vecLinks;
    for (; vecLinks.size() > base; vecLinks.pop_back())
        x = Infix(parser, vecLinks.back().first, vecLinks.back().second, x);
    return x;
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Postfix(COrvaneParser& parser, Operand x,
                                                                      TokenValue op) const
{
    CProgramBuilder& builder = *pBuilder;
    double dValue;
    if (builder.IsConstant(x) &&
        TryFold(
            parser.m_bWarning, [&] { return SEvaluation::ApplyPostfix(parser, builder.ConstantOf(x), op); },
            dValue))
        return builder.Fold(x, dValue);
    return builder.Emit(InstructionOf(op), parser.m_lIndex, x);
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Signed(const Signs&, Operand x,
                                                                     bool bNegate) const
{
    CProgramBuilder& builder = *pBuilder;
    if (!bNegate)
        return x;
    if (builder.IsConstant(x))
        return builder.Fold(x, SEvaluation::Negate(builder.ConstantOf(x)));
    return builder.Emit(EInstruction::kNegate, 0, x);
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Assigned(COrvaneParser&, std::size_t,
                                                                       std::string_view name, Operand x) const
{
    pBuilder->Store(name, x);
    return x;
}

COrvaneParser::SCompiling::Operand COrvaneParser::SCompiling::Call(COrvaneParser& parser, int iFunction,
                                                                   const Operand* p) const
{
    using namespace orvane::detail;
    CProgramBuilder& builder = *pBuilder;
    const int iCount = kFunctions[iFunction].iParameters;
    if (iCount > 2) // sum and product, which are not supported: the call raises
    {
        builder.Emit(EInstruction::kCall, parser.m_lIndex, p[0], kNoOperand, iFunction);
        throw SStop{};
    }
    double adParameters[2] = {0, 0};
    bool bConstant = iFunction != kAns; // the history changes
    for (int i = 0; i < iCount; ++i)
    {
        bConstant = bConstant && builder.IsConstant(p[i]);
        adParameters[i] = bConstant ? builder.ConstantOf(p[i]) : 0;
    }
    double dValue;
    if (bConstant &&
        TryFold(
            parser.m_bWarning, [&] { return parser.CallFunction(iFunction, adParameters); }, dValue))
        return builder.Fold(p[0], dValue);
    if (const auto pfnOne = OneParameterFunction(iFunction))
    {
        const std::uint32_t x =
            builder.Emit(EInstruction::kCallOne, parser.m_lIndex, p[0], kNoOperand, iFunction);
        builder.Last().pfnOne = pfnOne;
        return x;
    }
    return builder.Emit(EInstruction::kCall, parser.m_lIndex, p[0], iCount == 2 ? p[1] : kNoOperand,
                        iFunction);
}

// The function of a name of one parameter, Ans aside, called as the member
// itself instead of through CallFunction: abs(a-b)+sinh(x)*cosh(y), 54.9 ->
// 41.0 ns an evaluation.
double (COrvaneParser::*COrvaneParser::SCompiling::OneParameterFunction(int iFunction))(double)
{
    using namespace orvane::detail;
    switch (iFunction)
    {
    case kAbs:
        return &COrvaneParser::abs;
    case kAcos:
        return &COrvaneParser::Acos;
    case kAsin:
        return &COrvaneParser::Asin;
    case kAtan:
        return &COrvaneParser::Atan;
    case kCos:
        return &COrvaneParser::cos;
    case kCosh:
        return &COrvaneParser::cosh;
    case kDeg:
        return &COrvaneParser::deg;
    case kExp:
        return &COrvaneParser::exp;
    case kLn:
        return &COrvaneParser::ln;
    case kLog:
        return &COrvaneParser::log;
    case kRad:
        return &COrvaneParser::rad;
    case kSin:
        return &COrvaneParser::sin;
    case kSinh:
        return &COrvaneParser::sinh;
    case kSqrt:
        return &COrvaneParser::sqrt;
    case kTan:
        return &COrvaneParser::tan;
    case kTanh:
        return &COrvaneParser::tanh;
    default:
        return nullptr;
    }
}

void COrvaneParser::SCompiling::Build(COrvaneParser& parser, const std::string& expression, CProgram& program)
{
    const orvane::detail::CStatePreserver preserver(
        parser.m_strExpression, parser.m_strWarningMsg, parser.m_bWarning, parser.m_lIgnoredPos,
        parser.m_lIgnoredLength, nullptr, parser.m_ullVariablesGeneration);
    // Allocations are most of a short expression's compiling: the storage
    // is taken once, for as many operands as a text of this length has at
    // most (Compile/Evaluate, median of a small corpus: 3.55 -> 2.21, and
    // with room for the temporaries and the end: 2.85 -> 2.2).
    CProgramBuilder builder(program, std::min<std::size_t>(expression.size() / 2 + 2, 64));
    try
    {
        parser.ResetParserMembers(expression);
        const Operand result = parser.Level_1(SCompiling{&builder});
        parser.NoteUnusedTail();
        program.lIgnoredPos = parser.m_lIgnoredPos;
        program.lIgnoredLength = parser.m_lIgnoredLength;
        builder.Finish(result);
    }
    catch (const SStop&)
    {
        builder.Finish(kNoOperand);
    }
    catch (const COrvaneParserException&)
    {
        program.error = std::current_exception();
        builder.End(EInstruction::kThrow, 0);
        builder.Finish(kNoOperand);
    }
    // Linked at the first Evaluate, which finds the generation unset: the
    // lookups in the map leave Compile (Compile/Evaluate, median: 2.92 -> 2.51).
}

// ---- Evaluating

namespace
{

// The parser's own warning stays as its last Evaluate left it. The engine's
// one warning writes the same message each time, so when the parser had it
// already the message is still right.
class CWarningKeeper
{
public:
    explicit CWarningKeeper(bool& bWarning, std::string& strWarningMsg)
        : m_bWarning(bWarning), m_strWarningMsg(strWarningMsg), m_bSaved(bWarning)
    {
        m_bWarning = false;
    }
    CWarningKeeper(const CWarningKeeper&) = delete;
    CWarningKeeper& operator=(const CWarningKeeper&) = delete;
    ~CWarningKeeper()
    {
        if (m_bWarning && !m_bSaved)
            m_strWarningMsg.clear();
        m_bWarning = m_bSaved;
    }

private:
    bool& m_bWarning;
    std::string& m_strWarningMsg;
    bool m_bSaved;
};

} // namespace

// The instructions in order, up to the kEnd that closes every program.
// Checked, the variable reads are tested where they were read, and an
// assignment may create its variable; unchecked, every variable existed when
// the evaluation began, so every one still does.
//
// Each instruction jumps to the next one's code through a table of labels
// (a GCC extension): one indirect branch per kind of instruction after
// another, which the processor predicts far better than the one of a
// switch (Horner form of degree 3: 30.8 -> 19.6 ns an evaluation).
template <bool bChecked> double COrvaneParser::SCompiling::Execute(COrvaneParser& parser, CProgram& program)
{
    const orvane::detail::SVariableRead* pRead = program.vecReads.data();
    const orvane::detail::SVariableRead* const pReadsEnd = pRead + program.vecReads.size();
    const auto testReads = [&](std::size_t nAt)
    {
        for (; pRead != pReadsEnd && pRead->nAt == nAt; ++pRead)
            if (program.vecVariables[pRead->nVariable].pValue == nullptr)
                throw CUndefinedVariableException(program.vecVariables[pRead->nVariable].strName,
                                                  static_cast<int>(pRead->lPos));
    };
    // Three entries per instruction, in the order of EInstruction, one per EForm.
#define ORVANE_FORMS(name) &&name##_m, &&name##_l, &&name##_r
#define ORVANE_ONE_FORM(name) &&name, &&name, &&name
    static const void* const kCode[] = {ORVANE_FORMS(add),
                                        ORVANE_FORMS(subtract),
                                        ORVANE_FORMS(multiply),
                                        ORVANE_FORMS(divide),
                                        ORVANE_FORMS(power),
                                        ORVANE_FORMS(modulo),
                                        ORVANE_FORMS(negate),
                                        ORVANE_FORMS(degree),
                                        ORVANE_FORMS(factorial),
                                        ORVANE_FORMS(call),
                                        ORVANE_FORMS(callOne),
                                        ORVANE_FORMS(multiplyAdd),
                                        ORVANE_FORMS(multiplySubtract),
                                        ORVANE_FORMS(addProduct),
                                        ORVANE_FORMS(subtractProduct),
                                        ORVANE_ONE_FORM(load),
                                        ORVANE_FORMS(store),
                                        ORVANE_ONE_FORM(notAFunction),
                                        ORVANE_ONE_FORM(raise),
                                        ORVANE_ONE_FORM(end)};
#undef ORVANE_FORMS
#undef ORVANE_ONE_FORM
    static_assert(sizeof kCode / sizeof kCode[0] == 3 * (static_cast<std::size_t>(EInstruction::kEnd) + 1));
    SInstruction* const pBegin = program.vecCode.data();
    SInstruction* p = pBegin;
    const auto callOf = [&](double a, double b)
    {
        const double adParameters[4] = {a, b, 0, 0}; // sum and product take four
        parser.m_lIndex = p->lPos;
        return parser.CallFunction(p->iFunction, adParameters);
    };
    // The result of the last instruction, also in its temporary: an
    // instruction that takes it reads it from here, which keeps a chain of
    // operations out of memory (with the jumps of their own below, Horner
    // form of degree 5: 32.4 -> 15.4 ns an evaluation).
    double dLast = 0;
#define ORVANE_DISPATCH goto* kCode[p->iEntry]
#define ORVANE_NEXT                                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        ++p;                                                                                                 \
        if constexpr (bChecked)                                                                              \
            testReads(static_cast<std::size_t>(p - pBegin));                                                 \
        ORVANE_DISPATCH;                                                                                     \
    } while (0)
// An instruction's code in its three forms: a and b are its operands.
#define ORVANE_INSTRUCTION(name, result)                                                                     \
    name##_m:                                                                                                \
    {                                                                                                        \
        const double a = *p->pA, b = *p->pB;                                                                 \
        *p->pDst = dLast = (result);                                                                         \
        ORVANE_NEXT;                                                                                         \
    }                                                                                                        \
    name##_l:                                                                                                \
    {                                                                                                        \
        const double a = dLast, b = *p->pB;                                                                  \
        *p->pDst = dLast = (result);                                                                         \
        ORVANE_NEXT;                                                                                         \
    }                                                                                                        \
    name##_r:                                                                                                \
    {                                                                                                        \
        const double a = *p->pA, b = dLast;                                                                  \
        *p->pDst = dLast = (result);                                                                         \
        ORVANE_NEXT;                                                                                         \
    }
    if constexpr (bChecked)
        testReads(0);
    ORVANE_DISPATCH;
    ORVANE_INSTRUCTION(add, SEvaluation::Combine(parser, a, TOKEN_PLUS, b))
    ORVANE_INSTRUCTION(subtract, SEvaluation::Combine(parser, a, TOKEN_MINUS, b))
    ORVANE_INSTRUCTION(multiply, SEvaluation::Combine(parser, a, TOKEN_MULTIPLY, b))
    ORVANE_INSTRUCTION(divide, (parser.m_lIndex = p->lPos, SEvaluation::Combine(parser, a, TOKEN_DIVIDE, b)))
    ORVANE_INSTRUCTION(power, (parser.m_lIndex = p->lPos, SEvaluation::Combine(parser, a, TOKEN_POWER, b)))
    ORVANE_INSTRUCTION(modulo, (parser.m_lIndex = p->lPos, SEvaluation::Combine(parser, a, TOKEN_MODULO, b)))
    ORVANE_INSTRUCTION(negate, ((void)b, SEvaluation::Negate(a)))
    ORVANE_INSTRUCTION(degree, ((void)b, SEvaluation::ApplyPostfix(parser, a, TOKEN_DEGREE)))
    ORVANE_INSTRUCTION(factorial, ((void)b, parser.m_lIndex = p->lPos,
                                   SEvaluation::ApplyPostfix(parser, a, TOKEN_FACTORIAL)))
    ORVANE_INSTRUCTION(call, callOf(a, b))
    ORVANE_INSTRUCTION(
        multiplyAdd,
        SEvaluation::Combine(parser, SEvaluation::Combine(parser, a, TOKEN_MULTIPLY, b), TOKEN_PLUS, *p->pC))
    ORVANE_INSTRUCTION(
        multiplySubtract,
        SEvaluation::Combine(parser, SEvaluation::Combine(parser, a, TOKEN_MULTIPLY, b), TOKEN_MINUS, *p->pC))
    ORVANE_INSTRUCTION(addProduct, SEvaluation::Combine(parser, *p->pC, TOKEN_PLUS,
                                                        SEvaluation::Combine(parser, a, TOKEN_MULTIPLY, b)))
    ORVANE_INSTRUCTION(
        subtractProduct,
        SEvaluation::Combine(parser, *p->pC, TOKEN_MINUS, SEvaluation::Combine(parser, a, TOKEN_MULTIPLY, b)))
    // ln and log raise here, not in a frame of their own that the error
    // would unwind too, and at one place for the three forms, which keeps
    // the unwinder's table short before the other errors (ln(x) at x=-1:
    // 21% fewer instructions an error, 1/x at x=0: 3% more).
    ORVANE_INSTRUCTION(
        callOne, ({
            if ((p->iFunction == orvane::detail::kLn || p->iFunction == orvane::detail::kLog) && a < 0)
                goto notPositive;
            (void)b;
            parser.m_lIndex = p->lPos;
            (parser.*p->pfnOne)(a);
        }))
load:
    *p->pDst = dLast = *p->pA;
    ORVANE_NEXT;
    // An assignment writes no temporary, so the next instruction never
    // takes its result from dLast; but its own value may come from there.
store_m:
store_l:
store_r:
{
    const double dValue = p->form == EForm::kMemory ? *p->pA : dLast;
    if constexpr (bChecked)
    {
        orvane::detail::SVariableSlot& slot = program.vecVariables[p->dst];
        if (slot.pValue == nullptr)
        {
            const unsigned long long ullBefore = parser.m_ullVariablesGeneration;
            try
            {
                orvane::detail::SetVariable(parser.m_mapVariables, slot.strName, dValue,
                                            parser.m_ullVariablesGeneration);
            }
            catch (...)
            {
                throw CUnknownException(0);
            }
            // Only this variable was created: unless the links were already
            // old, they are current again once relinked.
            const bool bCurrent = program.ullGeneration == ullBefore;
            program.Resolve(parser.m_mapVariables, parser.m_ullVariablesGeneration);
            if (!bCurrent)
                program.ullGeneration = ~0ull;
            ORVANE_NEXT;
        }
    }
    *p->pDst = dValue;
    ORVANE_NEXT;
}
notAFunction:
    orvane::detail::ThrowNotAFunction(parser.m_mapVariables, program.vecVariables[p->a].strName, p->lPos);
notPositive:
    throw CMathParameterMustBePositiveException(static_cast<int>(p->lPos));
raise:
    std::rethrow_exception(program.error);
end:
    return *program.pResult;
#undef ORVANE_INSTRUCTION
#undef ORVANE_DISPATCH
#undef ORVANE_NEXT
}

double COrvaneParser::SCompiling::Run(COrvaneParser& parser, CProgram& program, std::string& strWarningMsg)
{
    if (program.ullGeneration != parser.m_ullVariablesGeneration)
        program.Resolve(parser.m_mapVariables, parser.m_ullVariablesGeneration);
    // No handler here: the engine's errors go straight to the caller, which
    // halves the cost of an evaluation that fails (4.3 -> 2.0 us for 1/x).
    // The one failure of another kind, an allocation for a new variable, is
    // turned into the engine's where it happens.
    // Without a power, nothing warns and nothing needs putting back: with no
    // cleanup on the way, an error costs less again (ln(x-1): 3.0 -> 2.3 us).
    if (!program.bMayWarn)
    {
        strWarningMsg.clear();
        return program.bAllVariables ? Execute<false>(parser, program) : Execute<true>(parser, program);
    }
    const CWarningKeeper keeper(parser.m_bWarning, parser.m_strWarningMsg);
    const double dValue =
        program.bAllVariables ? Execute<false>(parser, program) : Execute<true>(parser, program);
    if (parser.m_bWarning)
        strWarningMsg = parser.m_strWarningMsg;
    else if (!strWarningMsg.empty())
        strWarningMsg.clear();
    return dValue;
}

COrvaneExpression::COrvaneExpression() noexcept : m_pCompiled(nullptr) {}

COrvaneExpression::COrvaneExpression(SCompiled* pCompiled) noexcept : m_pCompiled(pCompiled) {}

COrvaneExpression::COrvaneExpression(const COrvaneExpression& other)
    : m_pCompiled(other.m_pCompiled == nullptr ? nullptr : new SCompiled(*other.m_pCompiled))
{
}

COrvaneExpression::COrvaneExpression(COrvaneExpression&& other) noexcept : m_pCompiled(other.m_pCompiled)
{
    other.m_pCompiled = nullptr;
}

COrvaneExpression& COrvaneExpression::operator=(const COrvaneExpression& other)
{
    if (this != &other)
        *this = COrvaneExpression(other);
    return *this;
}

COrvaneExpression& COrvaneExpression::operator=(COrvaneExpression&& other) noexcept
{
    if (this != &other)
    {
        delete m_pCompiled;
        m_pCompiled = std::exchange(other.m_pCompiled, nullptr);
    }
    return *this;
}

COrvaneExpression::~COrvaneExpression()
{
    delete m_pCompiled;
}

// By the instructions. With machine code, also where it gave up: the code
// jumps here, so that no frame of the machine code is left when an error
// passes.
double COrvaneExpression::SCompiled::EvaluateProgram(SCompiled* pCompiled)
{
    SCompiled& compiled = *pCompiled;
    compiled.bEvaluated = true;
    COrvaneParser& parser = *compiled.pParser;
    CProgram& program = compiled.program;
    // Linked here first, so that the first evaluation after Compile (which
    // links nothing) or after a change of the variables counts for the
    // machine code's threshold as any other.
    if (program.ullGeneration != parser.m_ullVariablesGeneration)
        program.Resolve(parser.m_mapVariables, parser.m_ullVariablesGeneration);
    // The usual case straight to the instructions, with nothing to save on
    // the way: x, 7.7 -> 5.3 ns an evaluation.
    if (program.bAllVariables)
    {
        if (!program.bMayWarn)
        {
            compiled.strWarningMsg.clear();
            // A constant or a variable alone has nothing to execute: 1.5*2.5+3,
            // 7.0 -> 3.9 ns an evaluation.
            if (program.vecCode.size() == 1)
            {
#ifdef ORVANEPARSER_JIT
                if (program.resultKind == EOperand::kConstant)
                    compiled.pfnEntry = &SCompiled::EvaluateConstant;
#endif
                return *program.pResult;
            }
#ifdef ORVANEPARSER_JIT
            COrvaneParser::SCompiling::SJit::Count(parser, program, compiled.machine, &compiled,
                                                   &SCompiled::EvaluateProgram);
            compiled.EnterCode(); // nothing to clear next time
#endif
            return COrvaneParser::SCompiling::Execute<false>(parser, program);
        }
#ifdef ORVANEPARSER_JIT
        COrvaneParser::SCompiling::SJit::Count(parser, program, compiled.machine, &compiled,
                                               &SCompiled::EvaluateProgram);
#endif
    }
#ifdef ORVANEPARSER_JIT
    const double dValue = COrvaneParser::SCompiling::Run(parser, program, compiled.strWarningMsg);
    // Straight to the machine code next time unless there is a warning to
    // clear. (An error leaves the message as it was: empty, if the machine
    // code ran before.)
    if (compiled.strWarningMsg.empty())
        compiled.EnterCode();
    else
        compiled.pfnEntry = &SCompiled::EvaluateProgram;
    return dValue;
#else
    return COrvaneParser::SCompiling::Run(parser, program, compiled.strWarningMsg);
#endif
}

void COrvaneExpression::ThrowEmpty()
{
    throw CUnknownException(0);
}

bool COrvaneExpression::HasWarning() const
{
    return m_pCompiled != nullptr && !m_pCompiled->strWarningMsg.empty();
}

std::string COrvaneExpression::GetWarningMsg() const
{
    return m_pCompiled == nullptr ? std::string() : m_pCompiled->strWarningMsg;
}

// What the text leaves unused is the same at every evaluation that succeeds.
bool COrvaneExpression::GetIgnoredInput(long& lPos, long& lLength) const
{
    const bool bEvaluated = m_pCompiled != nullptr && m_pCompiled->bEvaluated;
    lPos = bEvaluated ? m_pCompiled->program.lIgnoredPos : 0;
    lLength = bEvaluated ? m_pCompiled->program.lIgnoredLength : 0;
    return lLength != 0;
}

const std::string& COrvaneExpression::GetExpression() const
{
    static const std::string kEmpty;
    return m_pCompiled == nullptr ? kEmpty : m_pCompiled->strExpression;
}

bool COrvaneExpression::IsEmpty() const noexcept
{
    return m_pCompiled == nullptr;
}

COrvaneExpression COrvaneParser::Compile(const std::string& expression)
{
    try
    {
        auto pCompiled = std::make_unique<COrvaneExpression::SCompiled>(this, expression);
        SCompiling::Build(*this, expression, pCompiled->program);
        return COrvaneExpression(pCompiled.release());
    }
    catch (const abi::__forced_unwind&)
    {
        throw;
    }
    catch (...)
    {
        throw CUnknownException(0);
    }
}
