#!/usr/bin/env bash
# One Calculate of the calculator window must not cost more with a long
# history: with 100,000 answers at most twice the time with 10, medians of
# one benchmark run side by side. Uses the release build of tools/test.sh.
set -euo pipefail
source tools/lib.sh
dir=${ORVANE_BUILD_DIR:-build/test}
bench=$dir/bench/window/OrvaneWindowBench
if [ ! -x "$bench" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$(jobs)" --target OrvaneWindowBench
fi
QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null >"$dir/window-bench.csv"
awk -F, '
    $1 ~ /BM_Calculate\/10_median/     { few = $3 }
    $1 ~ /BM_Calculate\/100000_median/ { many = $3 }
    END {
        if (few == "" || many == "") { print "window benchmark: no medians"; exit 1 }
        ratio = many / few
        printf "window benchmark: %.1f us with 10 answers, %.1f us with 100000 (ratio %.2f, limit 2)\n", few, many, ratio
        exit ratio > 2 ? 1 : 0
    }' "$dir/window-bench.csv"
