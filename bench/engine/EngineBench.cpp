// Single-shot evaluation speed of the engine, side by side with a floor and
// with muparser.
//
// The floor only walks each text and converts its numbers with
// std::from_chars: no engine can read a text faster than that. muparser reads
// the same texts on one reused parser (SetExpr, then Eval). The corpus holds
// short calculator expressions that both engines read the same way: the
// program checks that before timing anything and stops when a value differs.
//
// After the run the program prints the ratios:
//   Corpus: Evaluate/floor and muparser/floor, time per expression;
//   Flat sum of 2 MB: Evaluate/floor as throughput (bytes per second);
//   Corpus on an engine holding 100 variables and 10 or 100,000 answers:
//     EvaluateWithoutEffects/Evaluate ("preview"), time per expression;
//   Corpus and flat sum: their readings (EvaluateWithoutEffects with the
//     reading asked for) against Evaluate of the same texts;
// the slowest of the hard cases of nCp and nAp, time per evaluation; and the
// stack that one level of nesting takes, for each form of nesting.
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{

// The value of x in both engines: assigned by an expression in ours, bound
// with DefineVar in muparser.
double g_dX = 1.5;

// No %, !, degree sign or Ans; no unary minus in front of a power (muparser
// applies it after the power); products and quotients chosen so that grouping
// from the right gives the same bits as grouping from the left.
const std::vector<std::string>& Corpus()
{
    static const std::vector<std::string> lstCorpus = {
        "1+2*3",
        "(1+2)*3-4/5",
        "2^10-1",
        "sqrt(16)+2.5",
        "sin(0.5)*cos(0.5)",
        "exp(1)-2.718",
        "x*x+2*x+1",
        "-x+3.75",
        "(x+1)*(x-1)/2",
        "3.14159*2.5^2",
        "sqrt(x^2+4^2)",
        "100/(1+0.05)^10",
        "sin(x)^2+cos(x)^2",
        "2*(3+4*(5-6))",
        "exp(-0.5*x*x)",
        "1.5*(2.25-0.75)+12.125",
        "sqrt(2)*sqrt(8)",
        "(x-2)^3+x/4",
        "cos(1)+sin(2)-exp(0.1)",
        "((1+2)+(3+4))*((5+6)-(7+8))",
        "12345.678-9876.54321",
        "x^0.5+x^1.5",
    };
    return lstCorpus;
}

// 1+1+...+1 of 2 MiB less one byte: 1,048,576 ones.
const std::string& FlatSum()
{
    static const std::string strSum = []
    {
        const std::size_t nOnes = 1024 * 1024;
        std::string str;
        str.reserve(2 * nOnes);
        for (std::size_t i = 0; i < nOnes; ++i)
        {
            if (i != 0)
                str += '+';
            str += '1';
        }
        return str;
    }();
    return strSum;
}

// The floor: every byte looked at once, every number converted.
double FloorWalk(const std::string& str)
{
    const char* p = str.data();
    const char* const pEnd = p + str.size();
    double dSum = 0;
    while (p != pEnd)
    {
        const char c = *p;
        if ((c >= '0' && c <= '9') || c == '.')
        {
            double dValue = 0;
            const auto result = std::from_chars(p, pEnd, dValue, std::chars_format::fixed);
            dSum += dValue;
            p = result.ptr == p ? p + 1 : result.ptr;
        }
        else
        {
            ++p;
        }
    }
    return dSum;
}

// The history grows by one answer per evaluation; it is emptied after this
// many passes over the corpus, with the clock stopped.
constexpr int kPassesPerReset = 64;

COrvaneParser MakeEngine()
{
    COrvaneParser parser;
    char szAssign[64];
    std::snprintf(szAssign, sizeof szAssign, "x=%.17g", g_dX);
    parser.Evaluate(szAssign);
    parser.ResetAnswersHistory();
    return parser;
}

void Corpus_Floor(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
            benchmark::DoNotOptimize(FloorWalk(str));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

void Corpus_Evaluate(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    COrvaneParser parser = MakeEngine();
    int iPasses = 0;
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
            benchmark::DoNotOptimize(parser.Evaluate(str));
        if (++iPasses == kPassesPerReset)
        {
            state.PauseTiming();
            parser.ResetAnswersHistory();
            iPasses = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

void Corpus_muparser(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    mu::Parser parser;
    parser.DefineVar("x", &g_dX);
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
        {
            parser.SetExpr(str);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

void FlatSum_Floor(benchmark::State& state)
{
    const std::string& str = FlatSum();
    for (auto _ : state)
        benchmark::DoNotOptimize(FloorWalk(str));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(str.size()));
}

void FlatSum_Evaluate(benchmark::State& state)
{
    const std::string& str = FlatSum();
    COrvaneParser parser;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parser.Evaluate(str));
        state.PauseTiming();
        parser.ResetAnswersHistory();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(str.size()));
}

// ---- The evaluation without effects, on an engine with a long history

// 100 variables besides x, and the given number of answers.
COrvaneParser MakeFullEngine(std::size_t nAnswers)
{
    COrvaneParser parser = MakeEngine();
    for (int i = 0; i < 100; ++i)
    {
        char szAssign[32];
        std::snprintf(szAssign, sizeof szAssign, "v%d=%d.5", i, i);
        parser.Evaluate(szAssign);
    }
    for (std::size_t i = parser.GetAnswersHistory().size(); i < nAnswers; ++i)
        parser.Evaluate("1+1");
    parser.KeepNewestAnswers(nAnswers);
    return parser;
}

void Preview_Evaluate(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    const auto nAnswers = static_cast<std::size_t>(state.range(0));
    COrvaneParser parser = MakeFullEngine(nAnswers);
    int iPasses = 0;
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
            benchmark::DoNotOptimize(parser.Evaluate(str));
        if (++iPasses == kPassesPerReset)
        {
            state.PauseTiming();
            parser.KeepNewestAnswers(nAnswers);
            iPasses = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

void Preview_WithoutEffects(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    COrvaneParser parser = MakeFullEngine(static_cast<std::size_t>(state.range(0)));
    std::string strWarning;
    long lIgnoredPos = 0;
    long lIgnoredLength = 0;
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
            benchmark::DoNotOptimize(
                parser.EvaluateWithoutEffects(str, strWarning, lIgnoredPos, lIgnoredLength));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

// ---- Combinations and arrangements

// The cases that take the most work: many factors just below the largest
// double, factors of many limbs, and counts known infinite at once.
const std::vector<std::string>& HardCounts()
{
    static const std::vector<std::string> lstCounts = {
        "nCp(1020,504)",   "nCp(1029,514)",     "nCp(1030,515)", "nCp(2000,1000)", "nCp(10^15,400)",
        "nCp(10^308,170)", "nCp(2^64-2^12,16)", "nCp(2^64,16)",  "nCp(10^6,60)",   "nAp(170,170)",
        "nAp(2^63,170)",   "nAp(10^308,170)",   "nAp(2^64,15)",
    };
    return lstCounts;
}

void Counts_Evaluate(benchmark::State& state)
{
    const std::string& str = HardCounts()[static_cast<std::size_t>(state.range(0))];
    COrvaneParser parser;
    state.SetLabel(str);
    int iEvaluations = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parser.Evaluate(str));
        if (++iEvaluations == 4096)
        {
            state.PauseTiming();
            parser.ResetAnswersHistory();
            iEvaluations = 0;
            state.ResumeTiming();
        }
    }
}

BENCHMARK(Corpus_Floor)->Unit(benchmark::kNanosecond);
BENCHMARK(Corpus_Evaluate)->Unit(benchmark::kNanosecond);
BENCHMARK(Corpus_muparser)->Unit(benchmark::kNanosecond);
BENCHMARK(FlatSum_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(FlatSum_Evaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(Preview_Evaluate)->Arg(10)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(Preview_WithoutEffects)->Arg(10)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(Counts_Evaluate)
    ->DenseRange(0, static_cast<int>(HardCounts().size()) - 1)
    ->MinTime(0.05)
    ->Unit(benchmark::kMicrosecond);

bool SameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Both engines must give the same bits for every text of the corpus, and the
// floor and the engine the same sum; otherwise the comparison means nothing.
void CheckEnginesAgree()
{
    COrvaneParser parser = MakeEngine();
    mu::Parser muparser;
    muparser.DefineVar("x", &g_dX);
    bool bAgree = true;
    for (const std::string& str : Corpus())
    {
        if (str.size() < 5 || str.size() > 40)
        {
            std::fprintf(stderr, "corpus text of %zu characters: %s\n", str.size(), str.c_str());
            bAgree = false;
        }
        double dOurs = 0;
        double dTheirs = 0;
        try
        {
            dOurs = parser.Evaluate(str);
        }
        catch (COrvaneParserException& e)
        {
            std::fprintf(stderr, "%s: error %d: %s\n", str.c_str(), static_cast<int>(e.GetExceptionNumber()),
                         e.GetMessage().c_str());
            std::exit(2);
        }
        try
        {
            muparser.SetExpr(str);
            dTheirs = muparser.Eval();
        }
        catch (mu::Parser::exception_type& e)
        {
            std::fprintf(stderr, "%s: muparser: %s\n", str.c_str(), e.GetMsg().c_str());
            std::exit(2);
        }
        if (!SameValue(dOurs, dTheirs))
        {
            std::fprintf(stderr, "%s: Evaluate gives %.17g, muparser %.17g\n", str.c_str(), dOurs, dTheirs);
            bAgree = false;
        }
        std::string strWarning;
        long lIgnoredPos = 0;
        long lIgnoredLength = 0;
        const double dPreview = parser.EvaluateWithoutEffects(str, strWarning, lIgnoredPos, lIgnoredLength);
        if (!SameValue(dOurs, dPreview) || !strWarning.empty() || lIgnoredLength != 0)
        {
            std::fprintf(stderr, "%s: Evaluate gives %.17g, without effects %.17g\n", str.c_str(), dOurs,
                         dPreview);
            bAgree = false;
        }
    }
    const double dSum = parser.Evaluate(FlatSum());
    if (dSum != FloorWalk(FlatSum()) || dSum != 1024 * 1024)
    {
        std::fprintf(stderr, "flat sum: Evaluate gives %.17g\n", dSum);
        bAgree = false;
    }
    if (!bAgree)
    {
        std::fprintf(stderr, "The engines disagree; nothing timed.\n");
        std::exit(2);
    }
}

// Prints as usual and keeps, per benchmark, the best time per iteration
// (in seconds) for the ratios: the fastest repetition, or the fastest median.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    CRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            // Single runs, or the medians when only aggregates are reported.
            if (run.error_occurred || run.iterations == 0 ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
                continue;
            const double dSeconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string strName =
                run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            auto it = m_mapSeconds.find(strName);
            if (it == m_mapSeconds.end() || dSeconds < it->second)
                m_mapSeconds[strName] = dSeconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Time of benchmark a over time of b, or a negative value when either
    // did not run.
    double Ratio(const std::string& a, const std::string& b) const
    {
        auto itA = m_mapSeconds.find(a);
        auto itB = m_mapSeconds.find(b);
        if (itA == m_mapSeconds.end() || itB == m_mapSeconds.end() || itB->second <= 0)
            return -1;
        return itA->second / itB->second;
    }

    // The longest best time, in seconds, of the runs of one benchmark
    // function with arguments, or a negative value when none ran.
    double Slowest(const std::string& strFunction) const
    {
        double dSlowest = -1;
        for (const auto& [strName, dSeconds] : m_mapSeconds)
            if (strName.starts_with(strFunction + "/") && dSeconds > dSlowest)
                dSlowest = dSeconds;
        return dSlowest;
    }

private:
    std::map<std::string, double> m_mapSeconds;
};

void PrintRatio(const char* pszWhat, double dRatio, const char* pszGoal)
{
    if (dRatio < 0)
        std::printf("%-44s (not run)\n", pszWhat);
    else
        std::printf("%-44s = %5.2f   %s\n", pszWhat, dRatio, pszGoal);
}

// ---- Stack per level of nesting

std::string Repeat(const std::string& strPiece, int iCount)
{
    std::string str;
    for (int i = 0; i < iCount; ++i)
        str += strPiece;
    return str;
}

// Bytes of stack that evaluating the text touches, beyond the thread's start:
// the evaluation runs on a thread whose stack is painted beforehand, and the
// deepest byte no longer holding the paint marks the extent.
std::size_t TouchedStack(const std::string& strExpression)
{
    const std::size_t nSize = 32u << 20;
    const unsigned char kPaint = 0xA5;
    void* pStack = mmap(nullptr, nSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pStack == MAP_FAILED)
        return 0;
    std::memset(pStack, kPaint, nSize);
    struct SJob
    {
        const std::string* pExpression;
    } job{&strExpression};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstack(&attr, pStack, nSize);
    pthread_t thread;
    const auto run = [](void* p) -> void*
    {
        COrvaneParser parser;
        parser.Evaluate("1"); // an answer for Ans(1)
        try
        {
            benchmark::DoNotOptimize(parser.Evaluate(*static_cast<SJob*>(p)->pExpression));
        }
        catch (COrvaneParserException&)
        {
            // nested sum and product end in an error; the stack is what counts
        }
        return nullptr;
    };
    std::size_t nTouched = 0;
    if (pthread_create(&thread, &attr, run, &job) == 0)
    {
        pthread_join(thread, nullptr);
        const unsigned char* pLow = static_cast<const unsigned char*>(pStack);
        std::size_t i = 0;
        while (i < nSize && pLow[i] == kPaint)
            ++i;
        nTouched = nSize - i;
    }
    pthread_attr_destroy(&attr);
    munmap(pStack, nSize);
    return nTouched;
}

struct SNestingForm
{
    const char* pszName;
    std::function<std::string(int)> build; // the form nested the given number of levels
};

// "name(" with the nesting in parameter iArgument of iCount, the others 1.
SNestingForm CallForm(const char* pszName, const std::string& strFunction, int iCount, int iArgument)
{
    return {pszName, [=](int n)
            {
                return Repeat(strFunction + "(" + Repeat("1,", iArgument - 1), n) + "1" +
                       Repeat(Repeat(",1", iCount - iArgument) + ")", n);
            }};
}

const std::vector<SNestingForm>& NestingForms()
{
    static const std::vector<SNestingForm> forms = {
        {"(", [](int n) { return Repeat("(", n) + "1" + Repeat(")", n); }},
        CallForm("abs(x)", "abs", 1, 1),
        CallForm("Ans(x)", "Ans", 1, 1),
        CallForm("nCp(x,1)", "nCp", 2, 1),
        CallForm("nCp(1,x)", "nCp", 2, 2),
        CallForm("sum(x,1,1,1)", "sum", 4, 1),
        CallForm("sum(1,x,1,1)", "sum", 4, 2),
        CallForm("product(1,1,x,1)", "product", 4, 3),
        CallForm("product(1,1,1,x)", "product", 4, 4),
        {"x=", [](int n) { return Repeat("x=", n) + "1"; }},
        {"(abs(x))", [](int n) { return Repeat("(abs(", n / 2) + "1" + Repeat("))", n / 2); }},
        {"(y=x)", [](int n) { return Repeat("(y=", n / 2) + "1" + Repeat(")", n / 2); }},
        // Calls, answers, assignments and parentheses in turn, one level each.
        {"mixed",
         [](int n)
         {
             const char* const pieces[] = {"abs(", "Ans(", "z=", "nCp(1,", "("};
             std::string strOpen, strClose;
             for (int i = 0; i < n; ++i)
             {
                 strOpen += pieces[i % 5];
                 if (i % 5 != 2)
                     strClose += ')';
             }
             return strOpen + "1" + strClose;
         }},
    };
    return forms;
}

// The stack of the 1,000th level over the 500th, per level.
void PrintStackPerLevel()
{
    std::printf("\nStack per level of nesting (bytes, levels 501 to 1,000):\n");
    for (const SNestingForm& form : NestingForms())
    {
        const std::size_t nDeep = TouchedStack(form.build(1000));
        const std::size_t nHalf = TouchedStack(form.build(500));
        std::printf("  %-20s %6.0f\n", form.pszName, (static_cast<double>(nDeep) - nHalf) / 500);
    }
}

// ---- Reading: the expression as the engine read it, against Evaluate of it

void Corpus_Reading(benchmark::State& state)
{
    const auto& lstCorpus = Corpus();
    COrvaneParser parser = MakeEngine();
    std::string strWarning, strReading;
    long lPos = 0, lLength = 0;
    for (auto _ : state)
    {
        for (const std::string& str : lstCorpus)
        {
            benchmark::DoNotOptimize(
                parser.EvaluateWithoutEffects(str, strWarning, lPos, lLength, &strReading));
            benchmark::DoNotOptimize(strReading.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lstCorpus.size()));
}

void FlatSum_Reading(benchmark::State& state)
{
    const std::string& str = FlatSum();
    COrvaneParser parser;
    std::string strWarning, strReading;
    long lPos = 0, lLength = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(parser.EvaluateWithoutEffects(str, strWarning, lPos, lLength, &strReading));
        benchmark::DoNotOptimize(strReading.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(str.size()));
}

BENCHMARK(Corpus_Reading)->Unit(benchmark::kNanosecond);
BENCHMARK(FlatSum_Reading)->Unit(benchmark::kMillisecond);

void PrintReadingRatios(const CRatioReporter& reporter)
{
    PrintRatio("corpus time per expression, reading/Evaluate",
               reporter.Ratio("Corpus_Reading", "Corpus_Evaluate"), "(at most 3)");
    PrintRatio("flat sum time, reading/Evaluate", reporter.Ratio("FlatSum_Reading", "FlatSum_Evaluate"),
               "(at most 3)");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CheckEnginesAgree();

    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (best run of each):\n");
    PrintRatio("corpus time per expression, Evaluate/floor",
               reporter.Ratio("Corpus_Evaluate", "Corpus_Floor"), "(at most 3.5)");
    PrintRatio("corpus time per expression, muparser/floor",
               reporter.Ratio("Corpus_muparser", "Corpus_Floor"), "");
    const double dFlat = reporter.Ratio("FlatSum_Evaluate", "FlatSum_Floor");
    PrintRatio("flat sum throughput, Evaluate/floor", dFlat > 0 ? 1 / dFlat : -1, "(at least 0.5)");
    PrintRatio("corpus, 10 answers, preview/Evaluate",
               reporter.Ratio("Preview_WithoutEffects/10", "Preview_Evaluate/10"), "(at most 1.5)");
    PrintRatio("corpus, 100,000 answers, preview/Evaluate",
               reporter.Ratio("Preview_WithoutEffects/100000", "Preview_Evaluate/100000"), "(at most 1.5)");
    const double dSlowest = reporter.Slowest("Counts_Evaluate");
    PrintRatio("slowest nCp or nAp, microseconds", dSlowest > 0 ? dSlowest * 1e6 : -1, "(at most 50)");
    PrintReadingRatios(reporter);
    PrintStackPerLevel();
    return 0;
}
