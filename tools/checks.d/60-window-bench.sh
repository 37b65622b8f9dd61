#!/usr/bin/env bash
# The calculator window must stay as fast with long inputs, medians of one
# benchmark run side by side:
# - one Calculate with 100,000 answers at most twice the time with 10;
# - one keystroke in a line of 30,000 emoji or CJK characters at most twice
#   the time in a line of 30,000 digits.
# Uses the release build of tools/test.sh.
set -euo pipefail
source tools/lib.sh
dir=${ORVANE_BUILD_DIR:-build/test}
bench=$dir/bench/window/OrvaneWindowBench
if [ ! -x "$bench" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$(jobs)" --target OrvaneWindowBench
fi
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$dir/window-bench.csv"
awk -F, '
    $1 ~ /BM_Calculate\/10_median/     { few = $3 }
    $1 ~ /BM_Calculate\/100000_median/ { many = $3 }
    $1 ~ /BM_Keystroke\/digits_median/ { digits = $3 }
    $1 ~ /BM_Keystroke\/emoji_median/  { emoji = $3 }
    $1 ~ /BM_Keystroke\/cjk_median/    { cjk = $3 }
    END {
        if (few == "" || many == "" || digits == "" || emoji == "" || cjk == "") {
            print "window benchmark: no medians"; exit 1
        }
        failed = 0
        ratio = many / few
        printf "window benchmark: %.1f us with 10 answers, %.1f us with 100000 (ratio %.2f, limit 2)\n", few, many, ratio
        if (ratio > 2) failed = 1
        worst = emoji > cjk ? emoji : cjk
        ratio = worst / digits
        printf "window benchmark: a key costs %.2f ms with digits, %.2f ms with emoji, %.2f ms with CJK (ratio %.2f, limit 2)\n", digits, emoji, cjk, ratio
        if (ratio > 2) failed = 1
        exit failed
    }' "$dir/window-bench.csv"
