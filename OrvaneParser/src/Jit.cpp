// Machine code for compiled expressions: one translation per instruction,
// the temporaries in registers.
#ifdef ORVANEPARSER_JIT // a build that globs every source compiles this one too

#include "Jit.h"

#include <asmjit/x86.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

// asmjit's reference to stderr, for its messages before an abort, taken by
// this pointer to glibc's stream (see CMakeLists.txt): set when the library
// is loaded, by the loader, so nothing here changes at run time.
extern "C"
{
    extern FILE _IO_2_1_stderr_;
    extern __attribute__((visibility("hidden"))) FILE* const orvane_asmjit_stderr;
    FILE* const orvane_asmjit_stderr = &_IO_2_1_stderr_;
}

using orvane::detail::CMachineCode;
using orvane::detail::CProgram;
using orvane::detail::EInstruction;
using orvane::detail::EOperand;
using orvane::detail::SCallSite;
using orvane::detail::SInstruction;
using orvane::detail::SMachineContext;

namespace x86 = asmjit::x86;

CMachineCode::~CMachineCode()
{
    if (m_pPages != nullptr)
        munmap(m_pPages, m_nPagesSize);
}

// The engine's functions, called from the machine code: an error gives up
// instead, since no exception may pass through code without unwind tables.
double COrvaneParser::SCompiling::SJit::Factorial(double x, double, SMachineContext* pContext,
                                                  const SCallSite* pSite) noexcept
{
    try
    {
        pContext->pParser->m_lIndex = pSite->lPos;
        return pContext->pParser->ffactor(x);
    }
    catch (...)
    {
        pContext->bGaveUp = true;
        return 0;
    }
}

double COrvaneParser::SCompiling::SJit::CallOne(double x, double, SMachineContext* pContext,
                                                const SCallSite* pSite) noexcept
{
    try
    {
        pContext->pParser->m_lIndex = pSite->lPos;
        return (pContext->pParser->*pSite->pfnOne)(x);
    }
    catch (...)
    {
        pContext->bGaveUp = true;
        return 0;
    }
}

double COrvaneParser::SCompiling::SJit::Call(double x, double y, SMachineContext* pContext,
                                             const SCallSite* pSite) noexcept
{
    try
    {
        pContext->pParser->m_lIndex = pSite->lPos;
        const double adParameters[4] = {x, y, 0, 0}; // sum and product take four
        return pContext->pParser->CallFunction(pSite->iFunction, adParameters);
    }
    catch (...)
    {
        pContext->bGaveUp = true;
        return 0;
    }
}

namespace
{

// The temporaries of the lowest depths live in xmm2 to xmm15; xmm0 and xmm1
// hold an instruction's operands, as they do a call's parameters.
constexpr std::uint32_t kRegisters = 14;

// The numbers the code needs besides the program's constants, at the start
// of its pool: two masks of 16 bytes (aligned, as the instructions on them
// want), then these.
enum EExtra
{
    kMinusOne,
    kOne,
    k180,
    kOneOver180Value,
    kExtras
};
constexpr int kMasksSize = 32;
constexpr int kConstantsAt = kMasksSize + 8 * kExtras;

template <typename Function> const void* Address(Function* pfn)
{
    return reinterpret_cast<const void*>(pfn);
}

using Libm = double (*)(double);

class CTranslator
{
public:
    CTranslator(x86::Assembler& assembler, const CProgram& program, std::size_t nFrame)
        : m_a(assembler), m_program(program), m_nFrame(nFrame)
    {
        m_lPool = m_a.newLabel();
        m_lGiveUp = m_a.newLabel();
    }

    asmjit::Label m_lPool;
    asmjit::Label m_lGiveUp;
    std::vector<std::pair<asmjit::Label, asmjit::Label>> m_vecZeroTests; // out of line: target, back
    std::vector<std::pair<asmjit::Label, asmjit::Label>> m_vecZeroBases; // of ^, out of line too
    // Which depths hold a temporary still to be used, before the current
    // instruction: those a call must keep.
    std::vector<bool> m_vecLive;

    // After an instruction that leaves its result at depth nDst: what was
    // above is used.
    void Written(std::uint32_t nDst)
    {
        if (nDst < m_vecLive.size())
        {
            std::fill(m_vecLive.begin() + nDst + 1, m_vecLive.end(), false);
            m_vecLive[nDst] = true;
        }
    }

    x86::Mem Constant(std::size_t n) const
    {
        return x86::qword_ptr(m_lPool, kConstantsAt + static_cast<int>(8 * n));
    }
    x86::Mem Extra(EExtra extra) const { return x86::qword_ptr(m_lPool, kMasksSize + 8 * extra); }
    // A number of the code's own, after the program's constants.
    x86::Mem Added(double d)
    {
        m_vecAdded.push_back(d);
        return Constant(m_program.nTemporaries + m_vecAdded.size() - 1);
    }
    x86::Mem SignMask() const { return x86::xmmword_ptr(m_lPool, 0); }
    x86::Mem AbsMask() const { return x86::xmmword_ptr(m_lPool, 16); }

    // Which register holds a variable for the whole evaluation, or none
    // (a program that calls out keeps them in memory, since a call may
    // overwrite every register).
    std::vector<int> m_vecVariableRegisters;

    static bool InRegister(EOperand kind, std::uint32_t n)
    {
        return kind == EOperand::kTemporary && n < kRegisters;
    }
    static x86::Xmm Register(std::uint32_t n) { return x86::xmm(2 + n); }
    bool InOperandRegister(EOperand kind, std::uint32_t n) const
    {
        return InRegister(kind, n) || (kind == EOperand::kVariable && m_vecVariableRegisters[n] >= 0);
    }
    x86::Xmm OperandRegister(EOperand kind, std::uint32_t n) const
    {
        return kind == EOperand::kVariable ? x86::xmm(m_vecVariableRegisters[n]) : Register(n);
    }
    static x86::Mem Frame(std::uint32_t n) { return x86::qword_ptr(x86::rsp, static_cast<int>(8 * n)); }

    // A place outside the code, through rax.
    x86::Mem Absolute(const void* p)
    {
        m_a.mov(x86::rax, reinterpret_cast<std::uintptr_t>(p));
        return x86::qword_ptr(x86::rax);
    }

    x86::Mem Memory(EOperand kind, std::uint32_t n)
    {
        switch (kind)
        {
        case EOperand::kTemporary:
            return Frame(n);
        case EOperand::kVariable:
            return Absolute(m_program.vecVariables[n].pValue);
        case EOperand::kConstant:
            return Constant(n);
        default:
            return Constant(0);
        }
    }

    void Load(x86::Xmm dst, EOperand kind, std::uint32_t n)
    {
        if (InOperandRegister(kind, n))
        {
            if (OperandRegister(kind, n) != dst)
                m_a.movapd(dst, OperandRegister(kind, n));
        }
        else
            m_a.movsd(dst, Memory(kind, n));
    }

    // dst = dst op operand
    void Apply(asmjit::InstId id, x86::Xmm dst, EOperand kind, std::uint32_t n)
    {
        if (InOperandRegister(kind, n))
            m_a.emit(id, dst, OperandRegister(kind, n));
        else
            m_a.emit(id, dst, Memory(kind, n));
    }

    void Keep(std::uint32_t nTemporary, x86::Xmm src)
    {
        if (nTemporary < kRegisters)
        {
            if (Register(nTemporary) != src)
                m_a.movapd(Register(nTemporary), src);
        }
        else
            m_a.movsd(Frame(nTemporary), src);
    }

    // Where the destination of p is computed: in its own register when it
    // has one that no later operand (b, and c if bWithC) occupies, so that
    // nothing is copied, else in xmm0.
    static x86::Xmm Target(const SInstruction& p, bool bWithB = true, bool bWithC = false)
    {
        const bool bTaken = (bWithB && InRegister(p.bKind, p.b) && p.b == p.dst) ||
                            (bWithC && InRegister(p.cKind, p.c) && p.c == p.dst);
        return p.dst < kRegisters && !bTaken ? Register(p.dst) : x86::xmm0;
    }

    // The destination = a op b.
    void Binary(asmjit::InstId id, const SInstruction& p)
    {
        const x86::Xmm target = Target(p);
        Load(target, p.aKind, p.a);
        Apply(id, target, p.bKind, p.b);
        Keep(p.dst, target);
    }

    // Gives up where the register equals zero (not where it is a NaN).
    void GiveUpAtZero(x86::Xmm value)
    {
        const asmjit::Label lTest = m_a.newLabel();
        const asmjit::Label lBack = m_a.newLabel();
        m_a.ucomisd(value, Constant(0));
        m_a.je(lTest);
        m_a.bind(lBack);
        m_vecZeroTests.emplace_back(lTest, lBack);
    }

    // Gives up where the register is < 0 (or is a NaN, which the function
    // would take), or <= 0.
    void GiveUpBelowZero(x86::Xmm value = x86::xmm0)
    {
        m_a.ucomisd(value, Constant(0));
        m_a.jb(m_lGiveUp);
    }
    void GiveUpAtOrBelowZero(x86::Xmm value)
    {
        m_a.ucomisd(value, Constant(0));
        m_a.jbe(m_lGiveUp);
    }

    // Gives up where xmm0 is outside [-1, 1] (or is a NaN).
    void GiveUpOutsideUnit()
    {
        m_a.ucomisd(x86::xmm0, Extra(kMinusOne));
        m_a.jb(m_lGiveUp);
        m_a.ucomisd(x86::xmm0, Extra(kOne));
        m_a.ja(m_lGiveUp);
    }

    // A call of fn(xmm0, xmm1[, context, site]) into the destination: the
    // temporaries below it, which the call may overwrite, wait in the frame.
    void CallInto(const void* pfn, std::uint32_t nDst, SMachineContext* pContext = nullptr,
                  const SCallSite* pSite = nullptr, bool bGiveUpAtNaN = false)
    {
        const std::uint32_t nLive = std::min(nDst, kRegisters);
        for (std::uint32_t n = 0; n < nLive; ++n)
            if (m_vecLive[n])
                m_a.movsd(Frame(n), Register(n));
        if (pContext != nullptr)
        {
            m_a.mov(x86::rdi, reinterpret_cast<std::uintptr_t>(pContext));
            m_a.mov(x86::rsi, reinterpret_cast<std::uintptr_t>(pSite));
        }
        m_a.mov(x86::rax, reinterpret_cast<std::uintptr_t>(pfn));
        m_a.call(x86::rax);
        if (bGiveUpAtNaN)
        {
            m_a.ucomisd(x86::xmm0, x86::xmm0);
            m_a.jp(m_lGiveUp);
        }
        for (std::uint32_t n = 0; n < nLive; ++n)
            if (m_vecLive[n])
                m_a.movsd(Register(n), Frame(n));
        Keep(nDst, x86::xmm0);
    }

    void Return()
    {
        if (m_nFrame != 0)
            m_a.add(x86::rsp, static_cast<int>(m_nFrame));
        m_a.ret();
    }

    // The pool, at the end of the code.
    void EmitPool()
    {
        m_a.align(asmjit::AlignMode::kData, 16);
        m_a.bind(m_lPool);
        const std::uint64_t aMasks[4] = {0x8000000000000000ull, 0, 0x7fffffffffffffffull, 0};
        m_a.embed(aMasks, sizeof aMasks);
        const double adExtras[kExtras] = {-1.0, 1.0, 180.0, orvane::detail::kOneOver180};
        m_a.embed(adExtras, sizeof adExtras);
        m_a.embed(m_program.vecData.data(), 8 * m_program.nTemporaries);
        if (!m_vecAdded.empty())
            m_a.embed(m_vecAdded.data(), 8 * m_vecAdded.size());
    }

private:
    std::vector<double> m_vecAdded;
    x86::Assembler& m_a;
    const CProgram& m_program;
    std::size_t m_nFrame;
};

// The engine's functions of one parameter that the code computes itself,
// by the same operations or the same function of the C library, after the
// tests by which the engine raises, instead of calling the engine through a
// thunk: sqrt(x)+sqrt(y), 13.4 -> 5.4 ns; deg(x)+rad(y), 13.4 -> 5.1 ns.
enum class EOne
{
    kOther, // called through the engine
    kAbs,
    kLibm,     // std::cos and the like
    kPositive, // raises below 0, else std::log and the like
    kSqrt,     // raises below 0
    kUnit,     // raises outside [-1, 1], else std::acos and std::asin
    kAtan,     // raises outside [-1, 1], else std::atan2(x, 1)
    kDeg,      // x * 180 / pi
    kRad       // x * pi / 180, by the reciprocal
};

// The engine's functions of two parameters, and the factorial, that the code
// computes by the engine's own computations after the tests by which they
// raise (a NaN from the computation is one more): nCp(c,w), 61 -> 11 ns;
// logn(c,w), 18 -> 12 ns; w!, 7.7 -> 5.1 ns.
enum class ETwo
{
    kOther, // called through the engine
    kCount, // nCp, nAp and the factorial: raise below 0 and where p > n
    kRoot,  // sqrtn: raises where x < 0 or n <= 0
    kLog    // logn: raises where x < 0 or n <= 0, and may give a NaN of its own
};

std::pair<ETwo, const void*> TwoOf(const SInstruction& p)
{
    using namespace orvane::detail;
    if (p.code == EInstruction::kFactorial)
        return {ETwo::kCount, Address(&WholeFactorial)};
    if (p.code != EInstruction::kCall)
        return {ETwo::kOther, nullptr};
    switch (p.iFunction)
    {
    case kNCp:
        return {ETwo::kCount, Address(&WholeCombinations)};
    case kNAp:
        return {ETwo::kCount, Address(&WholeArrangements)};
    case kSqrtn:
        return {ETwo::kRoot, Address(&WholeRoot)};
    case kLogn:
        return {ETwo::kLog, Address(&LogRatio)};
    default:
        return {ETwo::kOther, nullptr};
    }
}

} // namespace

std::unique_ptr<CMachineCode> COrvaneParser::SCompiling::SJit::Make(COrvaneParser& parser,
                                                                    const CProgram& program, void* pCompiled,
                                                                    const void* pfnGiveUp)
{
    const auto oneOf = [](double (COrvaneParser::*pfn)(double)) -> std::pair<EOne, Libm>
    {
        using P = COrvaneParser;
        struct SOne
        {
            double (P::*pfnEngine)(double);
            EOne one;
            Libm pfnLibm;
        };
        const SOne aOnes[] = {{&P::abs, EOne::kAbs, nullptr},         {&P::sqrt, EOne::kSqrt, nullptr},
                              {&P::deg, EOne::kDeg, nullptr},         {&P::rad, EOne::kRad, nullptr},
                              {&P::Atan, EOne::kAtan, nullptr},       {&P::Acos, EOne::kUnit, std::acos},
                              {&P::Asin, EOne::kUnit, std::asin},     {&P::ln, EOne::kPositive, std::log},
                              {&P::log, EOne::kPositive, std::log10}, {&P::cos, EOne::kLibm, std::cos},
                              {&P::sin, EOne::kLibm, std::sin},       {&P::tan, EOne::kLibm, std::tan},
                              {&P::cosh, EOne::kLibm, std::cosh},     {&P::sinh, EOne::kLibm, std::sinh},
                              {&P::tanh, EOne::kLibm, std::tanh},     {&P::exp, EOne::kLibm, std::exp}};
        for (const SOne& entry : aOnes)
            if (entry.pfnEngine == pfn)
                return {entry.one, entry.pfnLibm};
        return {EOne::kOther, nullptr};
    };
    std::size_t nCalls = 0;
    bool bCalls = false;
    for (const SInstruction& instruction : program.vecCode)
        switch (instruction.code)
        {
        case EInstruction::kStore:
        case EInstruction::kNotAFunction:
        case EInstruction::kThrow:
            return nullptr;
        case EInstruction::kCallOne:
            nCalls += oneOf(instruction.pfnOne).first == EOne::kOther ? 1 : 0;
            bCalls = true;
            break;
        case EInstruction::kCall:
        case EInstruction::kFactorial:
            nCalls += TwoOf(instruction).first == ETwo::kOther ? 1 : 0;
            bCalls = true;
            break;
        case EInstruction::kPower:
        case EInstruction::kModulo:
            bCalls = true;
            break;
        default:
            break;
        }
    if (!program.bAllVariables)
        return nullptr;
    std::unique_ptr<CMachineCode> pCode(new CMachineCode);
    pCode->m_context.pParser = &parser;
    pCode->m_vecSites.reserve(nCalls); // their addresses are in the code
    const std::size_t nDepth = program.nPlaceholders - program.nTemporaries;
    // The frame keeps the stack aligned for calls: 8 bytes mod 16.
    std::size_t nFrame = bCalls || nDepth > kRegisters ? 8 * nDepth : 0;
    if (nFrame % 16 != 8 && nFrame != 0)
        nFrame += 8;
    if (nFrame == 0 && bCalls)
        nFrame = 8;

    asmjit::CodeHolder code;
    if (code.init(asmjit::Environment::host()) != asmjit::kErrorOk)
        return nullptr;
    x86::Assembler a(&code);
    CTranslator t(a, program, nFrame);
    t.m_vecLive.assign(nDepth, false);
    SMachineContext* const pContext = &pCode->m_context;
    bool* const pGaveUp = nCalls != 0 ? &pContext->bGaveUp : nullptr;
    // Through the engine, which may raise: its thunk gives up instead.
    const auto call = [&](const SInstruction& p)
    {
        pCode->m_vecSites.push_back({p.pfnOne, p.iFunction, p.lPos});
        t.Load(x86::xmm0, p.aKind, p.a);
        t.Load(x86::xmm1, p.bKind, p.b);
        const void* const pfn = p.code == EInstruction::kFactorial ? Address(&SJit::Factorial)
                                : p.code == EInstruction::kCallOne ? Address(&SJit::CallOne)
                                                                   : Address(&SJit::Call);
        t.CallInto(pfn, p.dst, pContext, &pCode->m_vecSites.back());
    };
    // x^n for a constant whole n from 2 to kShortPowerMax, as ShortPower
    // computes it, where that is sure to be pow's result; pow elsewhere.
    // With the exact errors by fused operations, and in the two registers
    // above the temporaries (a program with a power keeps its variables in
    // memory): x^3+y^3, 30.4 -> 7.4 ns; a*x^2+b*x+c, 19.0 -> 5.1 ns.
    const bool bFma = asmjit::CpuInfo::host().hasFeature(asmjit::CpuFeatures::X86::kFMA);
    const auto shortPower = [&](const SInstruction& p)
    {
        using namespace orvane::detail;
        if (!bFma || p.bKind != EOperand::kConstant || nDepth + 2 > kRegisters)
            return false;
        const double y = program.vecData[p.b];
        if (!(y >= 2 && y <= kShortPowerMax && IsWhole(y)))
            return false;
        const x86::Xmm x = x86::xmm0, h = x86::xmm1, l = x86::xmm14, e = x86::xmm15;
        const asmjit::Label lPow = a.newLabel();
        const asmjit::Label lDone = a.newLabel();
        t.Load(x, p.aKind, p.a);
        a.movapd(h, x);
        a.mulsd(h, x);
        a.movapd(l, x);
        a.vfmsub213sd(l, x, h); // x*x - h
        for (int i = 2; i < static_cast<int>(y); ++i)
        {
            a.movapd(e, h);
            a.mulsd(h, x);
            a.vfmsub213sd(e, x, h);
            a.mulsd(l, x);
            a.addsd(l, e);
        }
        a.movapd(e, h); // r = h + l
        a.addsd(e, l);
        a.subsd(h, e); // d = (h - r) + l
        a.addsd(h, l);
        a.movapd(x, e); // |r| in range
        a.andpd(x, t.AbsMask());
        a.ucomisd(x, t.Added(kShortPowerLow));
        a.jb(lPow);
        a.ucomisd(x, t.Added(kShortPowerHigh));
        a.ja(lPow);
        a.movq(x86::rax, x); // the spacing below |r|
        a.dec(x86::rax);
        a.movq(l, x86::rax);
        a.subsd(x, l);
        a.mulsd(x, t.Added(kShortPowerSlack));
        a.andpd(h, t.AbsMask());
        a.ucomisd(h, x);
        a.ja(lPow);
        t.Keep(p.dst, e);
        a.jmp(lDone);
        // 0^n is pow's too, with n > 0.
        a.bind(lPow);
        t.Load(x86::xmm0, p.aKind, p.a);
        t.Load(x86::xmm1, p.bKind, p.b);
        t.CallInto(Address(static_cast<double (*)(double, double)>(std::pow)), p.dst);
        a.bind(lDone);
        return true;
    };
    if (nFrame != 0)
        a.sub(x86::rsp, static_cast<int>(nFrame));
    // The addresses in the code are those of this generation of variables.
    if (!program.vecVariables.empty())
    {
        const x86::Mem generation = t.Absolute(&parser.m_ullVariablesGeneration);
        if (program.ullGeneration <= INT32_MAX)
            a.cmp(generation, static_cast<std::int32_t>(program.ullGeneration));
        else
        {
            a.mov(x86::rcx, static_cast<std::uint64_t>(program.ullGeneration));
            a.cmp(generation, x86::rcx);
        }
        a.jne(t.m_lGiveUp);
    }
    if (pGaveUp != nullptr)
    {
        a.mov(x86::rax, reinterpret_cast<std::uintptr_t>(pGaveUp));
        a.mov(x86::byte_ptr(x86::rax), 0);
    }
    // Without calls, the variables wait in the registers that the
    // temporaries leave, loaded once, the most used first.
    t.m_vecVariableRegisters.assign(program.vecVariables.size(), -1);
    if (!bCalls && nDepth < kRegisters)
    {
        std::vector<std::pair<int, std::uint32_t>> vecUses(program.vecVariables.size());
        for (std::uint32_t n = 0; n < vecUses.size(); ++n)
            vecUses[n].second = n;
        for (const SInstruction& p : program.vecCode)
            for (const auto& [kind, n] :
                 {std::pair(p.aKind, p.a), std::pair(p.bKind, p.b), std::pair(p.cKind, p.c)})
                if (kind == EOperand::kVariable)
                    --vecUses[n].first;
        std::stable_sort(vecUses.begin(), vecUses.end());
        int iFree = 2 + static_cast<int>(nDepth);
        for (const auto& [iUses, n] : vecUses)
        {
            if (iUses == 0 || iFree > 15)
                break;
            t.Load(x86::xmm(iFree), EOperand::kVariable, n);
            t.m_vecVariableRegisters[n] = iFree++;
        }
    }
    for (const SInstruction& p : program.vecCode)
    {
        switch (p.code)
        {
        case EInstruction::kAdd:
            t.Binary(x86::Inst::kIdAddsd, p);
            break;
        case EInstruction::kSubtract:
            t.Binary(x86::Inst::kIdSubsd, p);
            break;
        case EInstruction::kMultiply:
            t.Binary(x86::Inst::kIdMulsd, p);
            break;
        case EInstruction::kDivide:
            // A constant divisor that is not zero needs no test, and a power
            // of two is a product by its reciprocal, which gives the same
            // rounding of the same quotient.
            if (p.bKind == EOperand::kConstant && program.vecData[p.b] != 0)
            {
                const double dDivisor = program.vecData[p.b];
                int iExponent = 0;
                const double dReciprocal = 1 / dDivisor;
                if (std::fabs(std::frexp(dDivisor, &iExponent)) == 0.5 && std::isfinite(dReciprocal) &&
                    std::fabs(std::frexp(dReciprocal, &iExponent)) == 0.5)
                {
                    const x86::Xmm target = CTranslator::Target(p);
                    t.Load(target, p.aKind, p.a);
                    a.mulsd(target, t.Added(dReciprocal));
                    t.Keep(p.dst, target);
                }
                else
                    t.Binary(x86::Inst::kIdDivsd, p);
                break;
            }
            if (t.InOperandRegister(p.bKind, p.b))
            {
                t.GiveUpAtZero(t.OperandRegister(p.bKind, p.b));
                t.Binary(x86::Inst::kIdDivsd, p);
                break;
            }
            {
                // A divisor in memory is tested and divided by in xmm1.
                t.Load(x86::xmm1, p.bKind, p.b);
                t.GiveUpAtZero(x86::xmm1);
                const x86::Xmm target = CTranslator::Target(p, false);
                t.Load(target, p.aKind, p.a);
                a.divsd(target, x86::xmm1);
                t.Keep(p.dst, target);
            }
            break;
        case EInstruction::kModulo:
            t.Load(x86::xmm1, p.bKind, p.b);
            if (!(p.bKind == EOperand::kConstant && program.vecData[p.b] != 0))
                t.GiveUpAtZero(x86::xmm1);
            t.Load(x86::xmm0, p.aKind, p.a);
            t.CallInto(Address(static_cast<double (*)(double, double)>(std::fmod)), p.dst);
            break;
        case EInstruction::kPower:
        {
            if (shortPower(p))
                break;
            // 0^y with y <= 0 raises or warns; a NaN for y gives up too.
            t.Load(x86::xmm0, p.aKind, p.a);
            t.Load(x86::xmm1, p.bKind, p.b);
            const asmjit::Label lZero = a.newLabel();
            const asmjit::Label lBack = a.newLabel();
            a.ucomisd(x86::xmm0, t.Constant(0));
            a.je(lZero);
            a.bind(lBack);
            t.CallInto(Address(static_cast<double (*)(double, double)>(std::pow)), p.dst);
            t.m_vecZeroBases.emplace_back(lZero, lBack);
            break;
        }
        case EInstruction::kNegate:
            // x * -1 as the sign flipped: the same number, and a NaN stays one.
            t.Load(x86::xmm0, p.aKind, p.a);
            a.xorpd(x86::xmm0, t.SignMask());
            t.Keep(p.dst, x86::xmm0);
            break;
        case EInstruction::kDegree:
            t.Load(x86::xmm0, p.aKind, p.a);
            a.mulsd(x86::xmm0, t.Absolute(&parser.m_dPi));
            a.mulsd(x86::xmm0, t.Extra(kOneOver180Value));
            t.Keep(p.dst, x86::xmm0);
            break;
        case EInstruction::kCallOne:
        {
            const auto [one, pfnLibm] = oneOf(p.pfnOne);
            if (one == EOne::kOther)
            {
                call(p);
                break;
            }
            t.Load(x86::xmm0, p.aKind, p.a);
            switch (one)
            {
            case EOne::kAbs:
                a.andpd(x86::xmm0, t.AbsMask());
                t.Keep(p.dst, x86::xmm0);
                break;
            case EOne::kSqrt:
                t.GiveUpBelowZero();
                a.sqrtsd(x86::xmm0, x86::xmm0);
                t.Keep(p.dst, x86::xmm0);
                break;
            case EOne::kDeg:
                a.mulsd(x86::xmm0, t.Extra(k180));
                a.divsd(x86::xmm0, t.Absolute(&parser.m_dPi));
                t.Keep(p.dst, x86::xmm0);
                break;
            case EOne::kRad:
                a.mulsd(x86::xmm0, t.Absolute(&parser.m_dPi));
                a.mulsd(x86::xmm0, t.Extra(kOneOver180Value));
                t.Keep(p.dst, x86::xmm0);
                break;
            case EOne::kAtan:
                t.GiveUpOutsideUnit();
                a.movsd(x86::xmm1, t.Extra(kOne));
                t.CallInto(Address(static_cast<double (*)(double, double)>(std::atan2)), p.dst);
                break;
            default:
                if (one == EOne::kPositive)
                    t.GiveUpBelowZero();
                else if (one == EOne::kUnit)
                    t.GiveUpOutsideUnit();
                t.CallInto(Address(pfnLibm), p.dst);
                break;
            }
            break;
        }
        case EInstruction::kFactorial:
        case EInstruction::kCall:
        {
            const auto [two, pfnTwo] = TwoOf(p);
            if (two == ETwo::kOther)
            {
                call(p);
                break;
            }
            t.Load(x86::xmm0, p.aKind, p.a);
            if (p.code == EInstruction::kCall)
                t.Load(x86::xmm1, p.bKind, p.b);
            t.GiveUpBelowZero(x86::xmm0);
            if (two != ETwo::kCount)
                t.GiveUpAtOrBelowZero(x86::xmm1);
            else if (p.code == EInstruction::kCall)
            {
                t.GiveUpBelowZero(x86::xmm1);
                a.ucomisd(x86::xmm1, x86::xmm0); // p > n
                a.ja(t.m_lGiveUp);
            }
            t.CallInto(pfnTwo, p.dst, nullptr, nullptr, two != ETwo::kLog);
            break;
        }
        case EInstruction::kMultiplyAdd:
        case EInstruction::kMultiplySubtract:
        {
            const x86::Xmm target = CTranslator::Target(p, true, true);
            t.Load(target, p.aKind, p.a);
            t.Apply(x86::Inst::kIdMulsd, target, p.bKind, p.b);
            t.Apply(p.code == EInstruction::kMultiplyAdd ? x86::Inst::kIdAddsd : x86::Inst::kIdSubsd, target,
                    p.cKind, p.c);
            t.Keep(p.dst, target);
            break;
        }
        case EInstruction::kAddProduct:
        case EInstruction::kSubtractProduct:
            // c + a * b: the sum's operands in their order, c first.
            {
                // a and b are read before c goes to the destination's register.
                const x86::Xmm target = CTranslator::Target(p, false);
                t.Load(x86::xmm1, p.aKind, p.a);
                t.Apply(x86::Inst::kIdMulsd, x86::xmm1, p.bKind, p.b);
                t.Load(target, p.cKind, p.c);
                a.emit(p.code == EInstruction::kAddProduct ? x86::Inst::kIdAddsd : x86::Inst::kIdSubsd,
                       target, x86::xmm1);
                t.Keep(p.dst, target);
                break;
            }
        case EInstruction::kLoad:
            t.Load(x86::xmm0, p.aKind, p.a);
            t.Keep(p.dst, x86::xmm0);
            break;
        case EInstruction::kEnd:
            t.Load(x86::xmm0, program.resultKind, program.nResult);
            if (pGaveUp != nullptr)
            {
                a.mov(x86::rax, reinterpret_cast<std::uintptr_t>(pGaveUp));
                a.cmp(x86::byte_ptr(x86::rax), 0);
                a.jne(t.m_lGiveUp);
            }
            t.Return();
            break;
        default:
            return nullptr;
        }
        if (p.code == EInstruction::kEnd)
            break;
        if (p.dstKind == EOperand::kTemporary)
            t.Written(p.dst);
    }
    for (const auto& [lTest, lBack] : t.m_vecZeroTests)
    {
        a.bind(lTest);
        a.jp(lBack);
        a.jmp(t.m_lGiveUp);
    }
    // 0^y: on with the call where y > 0 or the base was a NaN.
    for (const auto& [lZero, lBack] : t.m_vecZeroBases)
    {
        a.bind(lZero);
        a.jp(lBack);
        a.ucomisd(x86::xmm1, t.Constant(0));
        a.ja(lBack);
        a.jmp(t.m_lGiveUp);
    }
    // Giving up: on to the instructions, with this frame gone.
    a.bind(t.m_lGiveUp);
    if (nFrame != 0)
        a.add(x86::rsp, static_cast<int>(nFrame));
    a.mov(x86::rdi, reinterpret_cast<std::uintptr_t>(pCompiled));
    a.mov(x86::rax, reinterpret_cast<std::uintptr_t>(pfnGiveUp));
    a.jmp(x86::rax);
    t.EmitPool();

    if (a.finalize() != asmjit::kErrorOk || code.flatten() != asmjit::kErrorOk ||
        code.resolveUnresolvedLinks() != asmjit::kErrorOk)
        return nullptr;
    const std::size_t nSize = code.codeSize();
    const auto nPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t nMapped = (nSize + nPage - 1) / nPage * nPage;
    void* const pPages = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pPages == MAP_FAILED)
        return nullptr;
    pCode->m_pPages = pPages;
    pCode->m_nPagesSize = nMapped;
    if (code.relocateToBase(reinterpret_cast<std::uintptr_t>(pPages)) != asmjit::kErrorOk ||
        code.copyFlattenedData(pPages, nMapped, asmjit::CopySectionFlags::kPadTargetBuffer) !=
            asmjit::kErrorOk ||
        mprotect(pPages, nMapped, PROT_READ | PROT_EXEC) != 0)
        return nullptr;
    pCode->m_pfnCode = reinterpret_cast<double (*)(void*)>(pPages);
    return pCode;
}

#endif // ORVANEPARSER_JIT
