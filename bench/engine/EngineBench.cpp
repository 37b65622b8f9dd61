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
//   Flat sum of 2 MB: Evaluate/floor as throughput (bytes per second).
#include <OrvaneParser/OrvaneParser.h>
#include <OrvaneParser/OrvaneParserExceptions.h>

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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
    static const std::string strSum = [] {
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

BENCHMARK(Corpus_Floor)->Unit(benchmark::kNanosecond);
BENCHMARK(Corpus_Evaluate)->Unit(benchmark::kNanosecond);
BENCHMARK(Corpus_muparser)->Unit(benchmark::kNanosecond);
BENCHMARK(FlatSum_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(FlatSum_Evaluate)->Unit(benchmark::kMillisecond);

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
            const double dSeconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            const std::string strName = run.run_name.function_name;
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
    PrintRatio("corpus time per expression, Evaluate/floor", reporter.Ratio("Corpus_Evaluate", "Corpus_Floor"),
               "(aim 3, at most 4)");
    PrintRatio("corpus time per expression, muparser/floor", reporter.Ratio("Corpus_muparser", "Corpus_Floor"),
               "");
    const double dFlat = reporter.Ratio("FlatSum_Evaluate", "FlatSum_Floor");
    PrintRatio("flat sum throughput, Evaluate/floor", dFlat > 0 ? 1 / dFlat : -1, "(aim 0.5, at least 0.33)");
    return 0;
}
