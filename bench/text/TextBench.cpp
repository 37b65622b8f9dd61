// Converting a long expression line to the engine's code page must cost
// about the same whatever its characters: a line of 30,000 emoji or CJK
// characters (none of which the code page holds) against 30,000 digits.
#include "CodePage.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace
{
enum ELine
{
    Digits,
    Emoji,
    Cjk
};

// 30,000 UTF-16 units of one kind.
QString Line(ELine kind)
{
    QString str;
    for (int i = 0; i < 30000; ++i)
    {
        if (kind == Digits)
            str += QChar('0' + i % 10);
        else if (kind == Cjk)
            str += QChar(0x4E2D);
        else if (i % 2 == 0)
            str += QString::fromUcs4(U"\U0001F600", 1);
    }
    return str;
}

void BM_FromUnicode(benchmark::State& state)
{
    const QString str = Line(static_cast<ELine>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::FromUnicode(str));
}
BENCHMARK(BM_FromUnicode)->ArgName("digits0_emoji1_cjk2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ToUnicode(benchmark::State& state)
{
    const std::string str = CodePage::FromUnicode(Line(static_cast<ELine>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::ToUnicode(str));
}
BENCHMARK(BM_ToUnicode)->ArgName("digits0_emoji1_cjk2")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
