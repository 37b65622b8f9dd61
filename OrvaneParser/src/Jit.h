// Machine code for a compiled expression, on x86-64 (built with asmjit).
// Internal to the engine; never installed.
//
// Only a program without effects is translated: no assignment and no error
// found in the text. Its machine code does the same IEEE operations in the
// same order as the instructions, but it raises nothing: where an
// instruction would raise or warn, the code gives up, and the evaluation is
// done again by the instructions, which raise or warn exactly as they do.
// Doing it again is right because nothing was changed on the way.
#ifndef ORVANEPARSER_SRC_JIT_H
#define ORVANEPARSER_SRC_JIT_H

#include "Compiler.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orvane::detail
{

// Where the machine code calls back into the engine.
struct SCallSite
{
    double (COrvaneParser::*pfnOne)(double);
    int iFunction;
    long lPos;
};

struct SMachineContext
{
    COrvaneParser* pParser;
    bool bGaveUp;
};

// One program's code, in pages of its own: written, then made executable and
// read-only, never both writable and executable.
class CMachineCode
{
public:
    CMachineCode() = default;
    CMachineCode(const CMachineCode&) = delete;
    CMachineCode& operator=(const CMachineCode&) = delete;
    ~CMachineCode();

    SMachineContext m_context{};
    std::vector<SCallSite> m_vecSites;
    double (*m_pfnCode)(void*) = nullptr; // of the expression's state, which it passes on
    void* m_pPages = nullptr;
    std::size_t m_nPagesSize = 0;
};

// An expression's machine code, made after some evaluations (so that an
// expression evaluated a few times costs no more than its compiling), and
// made again after its variables were looked up again, since their
// addresses are in it.
struct SMachineState
{
    std::unique_ptr<CMachineCode> pCode;
    double (*pfnCode)(void*) = nullptr; // its entry, or null
    unsigned long long ullGeneration = ~0ull;
    unsigned long long ullRuns = 0;
};

} // namespace orvane::detail

struct __attribute__((visibility("hidden"))) COrvaneParser::SCompiling::SJit
{
#ifndef ORVANEPARSER_JIT_RUNS // the fuzzer's build makes the code at once
#define ORVANEPARSER_JIT_RUNS 16
#endif
    static constexpr unsigned long long kRunsBeforeCode = ORVANEPARSER_JIT_RUNS;

    // The machine code of program, or null when it has none.
    static std::unique_ptr<orvane::detail::CMachineCode> Make(COrvaneParser& parser,
                                                              const orvane::detail::CProgram& program,
                                                              void* pCompiled, const void* pfnGiveUp);

    // Counts an evaluation of a program whose variables all exist and are
    // linked, and makes its machine code at the count's threshold.
    // The code passes pCompiled to pfnGiveUp where it gives up.
    template <typename Compiled>
    static void Count(COrvaneParser& parser, const orvane::detail::CProgram& program,
                      orvane::detail::SMachineState& state, Compiled* pCompiled,
                      double (*pfnGiveUp)(Compiled*))
    {
        if (state.ullGeneration != program.ullGeneration)
        {
            state.pfnCode = nullptr;
            state.pCode.reset();
            state.ullRuns = 0;
            state.ullGeneration = program.ullGeneration;
        }
        if (++state.ullRuns == kRunsBeforeCode)
        {
            state.pCode = Make(parser, program, pCompiled, reinterpret_cast<const void*>(pfnGiveUp));
            state.pfnCode = state.pCode ? state.pCode->m_pfnCode : nullptr;
        }
    }

    static double Factorial(double x, double, orvane::detail::SMachineContext* pContext,
                            const orvane::detail::SCallSite* pSite) noexcept;
    static double CallOne(double x, double, orvane::detail::SMachineContext* pContext,
                          const orvane::detail::SCallSite* pSite) noexcept;
    static double Call(double x, double y, orvane::detail::SMachineContext* pContext,
                       const orvane::detail::SCallSite* pSite) noexcept;
};

#endif // ORVANEPARSER_SRC_JIT_H
