// Compiled expressions: one formula evaluated many times with changing
// inputs, against the same formula in C++ and in muparser.
//
// Every expression of Corpus.def is evaluated by the same loop in each
// engine: evaluate, keep the value, then swap a with b and x with y. The
// native code reads its inputs from memory as the engines do; the engine's
// inputs are set through Variable references, muparser's through DefineVar.
// Before timing anything the program checks that the native value and the
// compiled expression's have the same bits for every expression (and the
// parser's Evaluate of the text too), and that muparser's is the same number
// to 1e-9: otherwise the comparison means nothing.
//
// Times are medians of interleaved rounds (each round times every engine on
// every expression, in an order that rotates), so that a busy machine slows
// all of them alike. Printed: every expression's times and ratios, then the
// geometric means of compiled/native and compiled/muparser, compiled/native
// on the constant expressions, Compile against one Evaluate of the text
// (median over the corpus), and what an evaluation that ends in an error
// costs.
//
// Usage: OrvaneCompiledBench [--check] [--rounds=N]
//   --check   only the agreement of the values (a test of the corpus and of
//             the compiled expressions); nothing timed.
#include "Expressions.h"

#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <muParser.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using orvane::bench::SInputs;
using orvane::bench::expr::Syntax;

constexpr SInputs kStart = {{1.25, 2.75, 4, 0.375, 0.625, 1.5, 3}};

// Keeps a value in a register as if it were used, and makes the compiler
// forget what it knows of memory, so that the inputs are read anew.
inline void Keep(double d)
{
    asm volatile("" : "+x"(d) : : "memory");
}

template <class Eval> [[gnu::noinline]] void NativeLoop(SInputs& in, long n)
{
    for (long i = 0; i < n; ++i)
    {
        Keep(Eval{}(in));
        std::swap(in.v[0], in.v[1]);
        std::swap(in.v[3], in.v[4]);
    }
}

struct SEntry
{
    std::string strText;   // the engine's
    std::string strMuText; // muparser's
    bool bConstant;
    void (*pfnNative)(SInputs&, long);
    double (*pfnNativeOnce)(const SInputs&);
};

template <class Eval, class Write> SEntry MakeEntry(Eval, Write write, bool bConstant)
{
    SEntry entry{{}, {}, bConstant, &NativeLoop<Eval>, [](const SInputs& in) { return Eval{}(in); }};
    write(entry.strText, Syntax::Orvane);
    write(entry.strMuText, Syntax::muparser);
    return entry;
}

} // namespace

namespace orvane::bench::expr
{

// The corpus, expanded here so that its names are the expression types'.
std::vector<SEntry> MakeCorpus()
{
#define ORVANE_ENTRY(bConstant, ...)                                                                         \
    MakeEntry([](const SInputs& in) { return (__VA_ARGS__).Eval(in); },                                      \
              [](std::string& out, Syntax syntax) { (__VA_ARGS__).Write(out, syntax); }, bConstant),
#define ORVANE_EXPRESSION(...) ORVANE_ENTRY(false, __VA_ARGS__)
#define ORVANE_CONSTANT(...) ORVANE_ENTRY(true, __VA_ARGS__)
    return {
#include "Corpus.def"
    };
#undef ORVANE_EXPRESSION
#undef ORVANE_CONSTANT
#undef ORVANE_ENTRY
}

} // namespace orvane::bench::expr

namespace
{

namespace native = orvane::bench::native;

// muparser's names for what it lacks: the same computations as the native code.
double MuFactorial(double x)
{
    return native::Factorial(x);
}
double MuFmod(double x, double y)
{
    return fmod(x, y);
}

std::unique_ptr<mu::Parser> MakeMuparser(const std::string& strText, SInputs& in)
{
    auto pParser = std::make_unique<mu::Parser>();
    for (int i = 0; i < 7; ++i)
        pParser->DefineVar(orvane::bench::kInputNames[i], &in.v[i]);
    pParser->DefineFun("deg", native::deg);
    pParser->DefineFun("rad", native::rad);
    pParser->DefineFun("logn", native::logn);
    pParser->DefineFun("sqrtn", native::sqrtn);
    pParser->DefineFun("nCp", native::nCp);
    pParser->DefineFun("nAp", native::nAp);
    pParser->DefineFun("fact", MuFactorial);
    pParser->DefineFun("fmod", MuFmod);
    pParser->SetExpr(strText);
    return pParser;
}

// One expression in each engine, with its own inputs.
struct SCase
{
    const SEntry* pEntry;
    SInputs nativeInputs;
    SInputs muInputs;
    COrvaneExpression compiled;
    std::unique_ptr<mu::Parser> pMuparser;
};

// The engine's inputs, set through Variable references.
struct SEngine
{
    COrvaneParser parser;
    double* apInputs[7];

    SEngine()
    {
        for (int i = 0; i < 7; ++i)
            apInputs[i] = &parser.Variable(orvane::bench::kInputNames[i]);
        Reset();
    }
    void Reset()
    {
        for (int i = 0; i < 7; ++i)
            *apInputs[i] = kStart.v[i];
    }
};

void CompiledLoop(SEngine& engine, COrvaneExpression& compiled, long n)
{
    double& a = *engine.apInputs[0];
    double& b = *engine.apInputs[1];
    double& x = *engine.apInputs[3];
    double& y = *engine.apInputs[4];
    for (long i = 0; i < n; ++i)
    {
        Keep(compiled.Evaluate());
        std::swap(a, b);
        std::swap(x, y);
    }
}

void MuparserLoop(mu::Parser& parser, SInputs& in, long n)
{
    for (long i = 0; i < n; ++i)
    {
        Keep(parser.Eval());
        std::swap(in.v[0], in.v[1]);
        std::swap(in.v[3], in.v[4]);
    }
}

bool SameBits(double d1, double d2)
{
    if (std::isnan(d1) && std::isnan(d2))
        return true; // any NaN for a NaN
    return std::memcmp(&d1, &d2, sizeof d1) == 0;
}

bool Close(double d1, double d2)
{
    if (std::isnan(d1) || std::isnan(d2))
        return std::isnan(d1) && std::isnan(d2);
    return d1 == d2 || std::fabs(d1 - d2) <= 1e-9 * std::max(std::fabs(d1), std::fabs(d2));
}

// The engine's text for the terminal: its one byte beyond ASCII, the degree
// sign, in UTF-8.
std::string Printable(const std::string& strText)
{
    std::string str;
    for (const char ch : strText)
        str += ch == '\xB0' ? std::string("\u00B0") : std::string(1, ch);
    return str;
}

std::string ErrorText(COrvaneParserException& e)
{
    return "error " + std::to_string(static_cast<int>(e.GetExceptionNumber())) + " at " +
           std::to_string(e.GetErrorPos()) + ": " + e.GetMessage();
}

// Every expression, in both states of the swapped inputs: native, compiled
// and Evaluate of the text give the same bits, muparser the same number.
bool CheckAgreement(std::vector<SCase>& cases, SEngine& engine)
{
    bool bAgree = true;
    for (SCase& c : cases)
    {
        const SEntry& entry = *c.pEntry;
        SInputs in = kStart;
        engine.Reset();
        for (int iState = 0; iState < 2; ++iState)
        {
            const double dNative = entry.pfnNativeOnce(in);
            double dCompiled = 0, dEvaluate = 0, dMuparser = 0;
            try
            {
                dCompiled = c.compiled.Evaluate();
                dEvaluate = engine.parser.Evaluate(entry.strText);
            }
            catch (COrvaneParserException& e)
            {
                std::fprintf(stderr, "%s: %s\n", Printable(entry.strText).c_str(), ErrorText(e).c_str());
                bAgree = false;
                break;
            }
            c.muInputs = in;
            try
            {
                dMuparser = c.pMuparser->Eval();
            }
            catch (mu::Parser::exception_type& e)
            {
                std::fprintf(stderr, "%s: muparser: %s\n", entry.strMuText.c_str(), e.GetMsg().c_str());
                bAgree = false;
                break;
            }
            if (!SameBits(dNative, dCompiled) || !SameBits(dNative, dEvaluate) || !Close(dNative, dMuparser))
            {
                std::fprintf(stderr,
                             "%s (inputs %s): native %.17g, compiled %.17g, Evaluate %.17g, muparser %.17g\n",
                             Printable(entry.strText).c_str(), iState == 0 ? "as set" : "swapped", dNative,
                             dCompiled, dEvaluate, dMuparser);
                bAgree = false;
            }
            if (c.compiled.HasWarning())
            {
                std::fprintf(stderr, "%s: %s\n", Printable(entry.strText).c_str(),
                             c.compiled.GetWarningMsg().c_str());
                bAgree = false;
            }
            std::swap(in.v[0], in.v[1]);
            std::swap(in.v[3], in.v[4]);
            std::swap(*engine.apInputs[0], *engine.apInputs[1]);
            std::swap(*engine.apInputs[3], *engine.apInputs[4]);
        }
        engine.parser.ResetAnswersHistory();
    }
    return bAgree;
}

using Clock = std::chrono::steady_clock;

// Nanoseconds per item of one run of f(n).
template <class F> double NsPerItem(F&& f, long n)
{
    const auto start = Clock::now();
    f(n);
    const auto end = Clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(n);
}

// A batch size that makes one timed run last about kBatchNs.
constexpr double kBatchNs = 40000;
template <class F> long BatchSize(F&& f)
{
    f(16); // warm up
    const double dNs = NsPerItem(f, 64);
    return std::clamp(static_cast<long>(kBatchNs / std::max(dNs, 0.1)), 16L, 200000L);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double GeometricMean(const std::vector<double>& v)
{
    double dLogs = 0;
    for (double d : v)
        dLogs += std::log(d);
    return std::exp(dLogs / static_cast<double>(v.size()));
}

// What is timed for one expression: each a function of a count.
enum Timed
{
    kNative,
    kCompiled,
    kMuparser,
    kEvaluate, // the parser's Evaluate of the text, inputs as they are
    kCompile,  // Compile of the text, the expression destroyed again
    kTimedKinds
};
const char* const kTimedNames[kTimedKinds] = {"native", "compiled", "muparser", "Evaluate", "Compile"};

void PrintLimit(const char* pszWhat, double dValue, const char* pszLimit)
{
    std::printf("%-52s = %7.3f   %s\n", pszWhat, dValue, pszLimit);
}

// Microseconds per evaluation of a compiled expression that throws.
double ErrorMicroseconds(SEngine& engine, const std::string& strText, double dX, int iRounds)
{
    COrvaneExpression compiled = engine.parser.Compile(strText);
    double& x = *engine.apInputs[3];
    const double dSaved = x;
    x = dX;
    long nErrors = 0;
    const auto run = [&](long n)
    {
        for (long i = 0; i < n; ++i)
        {
            try
            {
                Keep(compiled.Evaluate());
            }
            catch (const COrvaneParserException&)
            {
                ++nErrors;
            }
        }
    };
    const long n = BatchSize(run);
    std::vector<double> vecNs;
    for (int i = 0; i < iRounds; ++i)
        vecNs.push_back(NsPerItem(run, n));
    x = dSaved;
    if (nErrors == 0)
    {
        std::fprintf(stderr, "%s at x=%g raised no error\n", strText.c_str(), dX);
        std::exit(2);
    }
    // An absolute time: the fastest round, since a busy machine only ever
    // adds to it, and its rounds run back to back, where a burst of load
    // reaches the median too (1.5 us here, 3.1 in a run beside other work).
    return *std::min_element(vecNs.begin(), vecNs.end()) / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    bool bCheckOnly = false;
    int iRounds = 21;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--check") == 0)
            bCheckOnly = true;
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0 && std::atoi(argv[i] + 9) > 0)
            iRounds = std::atoi(argv[i] + 9);
        else
        {
            std::fprintf(stderr, "usage: %s [--check] [--rounds=N]\n", argv[0]);
            return 1;
        }
    }

    const std::vector<SEntry> vecCorpus = orvane::bench::expr::MakeCorpus();
    SEngine engine;
    std::vector<SCase> cases(vecCorpus.size());
    for (std::size_t i = 0; i < vecCorpus.size(); ++i)
    {
        SCase& c = cases[i];
        c.pEntry = &vecCorpus[i];
        c.nativeInputs = kStart;
        c.muInputs = kStart;
        c.compiled = engine.parser.Compile(vecCorpus[i].strText);
        try
        {
            c.pMuparser = MakeMuparser(vecCorpus[i].strMuText, c.muInputs);
        }
        catch (mu::Parser::exception_type& e)
        {
            std::fprintf(stderr, "%s: muparser: %s\n", vecCorpus[i].strMuText.c_str(), e.GetMsg().c_str());
            return 2;
        }
    }
    if (!CheckAgreement(cases, engine))
    {
        std::fprintf(stderr, "The engines disagree; nothing timed.\n");
        return 2;
    }
    std::printf("%zu expressions: native, compiled and Evaluate agree to the bit, muparser to 1e-9.\n",
                cases.size());
    if (bCheckOnly)
        return 0;

    // ns[kind][case][round]
    std::vector<std::vector<std::vector<double>>> ns(kTimedKinds,
                                                     std::vector<std::vector<double>>(cases.size()));
    std::vector<std::vector<long>> batch(kTimedKinds, std::vector<long>(cases.size()));
    const auto runner = [&](int iKind, SCase& c)
    {
        return [&, iKind](long n)
        {
            switch (iKind)
            {
            case kNative:
                c.pEntry->pfnNative(c.nativeInputs, n);
                break;
            case kCompiled:
                CompiledLoop(engine, c.compiled, n);
                break;
            case kMuparser:
                MuparserLoop(*c.pMuparser, c.muInputs, n);
                break;
            case kEvaluate:
                for (long i = 0; i < n; ++i)
                    Keep(engine.parser.Evaluate(c.pEntry->strText));
                break;
            case kCompile:
                for (long i = 0; i < n; ++i)
                {
                    COrvaneExpression compiled = engine.parser.Compile(c.pEntry->strText);
                    Keep(compiled.IsEmpty() ? 0 : 1);
                }
                break;
            }
        };
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        for (int k = 0; k < kTimedKinds; ++k)
        {
            batch[k][i] = std::min(BatchSize(runner(k, cases[i])), 4096L);
            batch[k][i] += batch[k][i] % 2; // the swapped inputs come back as they were
            engine.parser.ResetAnswersHistory();
        }
    for (int r = 0; r < iRounds; ++r)
        for (std::size_t i = 0; i < cases.size(); ++i)
            for (int j = 0; j < kTimedKinds; ++j)
            {
                const int k = (j + r + static_cast<int>(i)) % kTimedKinds;
                ns[k][i].push_back(NsPerItem(runner(k, cases[i]), batch[k][i]));
                if (k == kEvaluate)
                    engine.parser.ResetAnswersHistory();
            }

    std::printf("\nNanoseconds per evaluation (medians of %d rounds) and ratios:\n", iRounds);
    std::printf("%9s %9s %9s %9s %9s %8s %8s %8s  %s\n", "native", "compiled", "muparser", "Evaluate",
                "Compile", "c/native", "c/mu", "Cp/Ev", "expression");
    std::vector<double> vecToNative, vecToMuparser, vecConstant, vecCompileToEvaluate, vecEvaluateToNative,
        vecMuparserToNative;
    std::vector<std::vector<double>> vecMedians(kTimedKinds);
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        double dMedian[kTimedKinds];
        for (int k = 0; k < kTimedKinds; ++k)
        {
            dMedian[k] = Median(ns[k][i]);
            vecMedians[k].push_back(dMedian[k]);
        }
        const double dToNative = dMedian[kCompiled] / dMedian[kNative];
        const double dToMuparser = dMedian[kCompiled] / dMedian[kMuparser];
        const double dCompileToEvaluate = dMedian[kCompile] / dMedian[kEvaluate];
        vecToNative.push_back(dToNative);
        vecToMuparser.push_back(dToMuparser);
        vecCompileToEvaluate.push_back(dCompileToEvaluate);
        vecEvaluateToNative.push_back(dMedian[kEvaluate] / dMedian[kNative]);
        vecMuparserToNative.push_back(dMedian[kMuparser] / dMedian[kNative]);
        if (cases[i].pEntry->bConstant)
            vecConstant.push_back(dToNative);
        std::printf("%9.2f %9.2f %9.2f %9.2f %9.2f %8.2f %8.3f %8.2f  %s\n", dMedian[kNative],
                    dMedian[kCompiled], dMedian[kMuparser], dMedian[kEvaluate], dMedian[kCompile], dToNative,
                    dToMuparser, dCompileToEvaluate, Printable(cases[i].pEntry->strText).c_str());
    }

    const double dError1 = ErrorMicroseconds(engine, "1/x", 0, iRounds);
    const double dError2 = ErrorMicroseconds(engine, "ln(x)", -1, iRounds);

    std::printf("\nMedian over the corpus, nanoseconds per evaluation:");
    for (int k = 0; k < kTimedKinds; ++k)
        std::printf(" %s %.2f%s", kTimedNames[k], Median(vecMedians[k]), k + 1 < kTimedKinds ? "," : "\n");
    std::printf("Geometric means over the corpus: Evaluate(text)/native %.2f, muparser/native %.2f\n",
                GeometricMean(vecEvaluateToNative), GeometricMean(vecMuparserToNative));
    std::printf("\nRatios (%zu expressions, %zu of them constant):\n", cases.size(), vecConstant.size());
    PrintLimit("compiled/native, geometric mean", GeometricMean(vecToNative), "(at most 1.5)");
    PrintLimit("compiled/muparser, geometric mean", GeometricMean(vecToMuparser), "(at most 0.4)");
    PrintLimit("constant expression, compiled/native, geometric mean", GeometricMean(vecConstant),
               "(at most 1.5)");
    PrintLimit("Compile/Evaluate of the text, median", Median(vecCompileToEvaluate), "(at most 3)");
    PrintLimit("error evaluation, 1/x at x=0, microseconds", dError1, "(at most 3)");
    PrintLimit("error evaluation, ln(x) at x=-1, microseconds", dError2, "(at most 3)");
    return 0;
}
