#!/usr/bin/env bash
# The calculator window must stay as fast with long inputs, medians of one
# benchmark run side by side:
# - one Calculate with 100,000 answers at most twice the time with 10;
# - one keystroke (with the preview of the value) in a line of 30,000 digits,
#   emoji or CJK characters at most 1.3 times the same keystroke in a bare
#   QLineEdit with the same text, font and size;
# - with emoji or CJK characters that no installed font has, at most twice
#   the keystroke in the line of digits (where a font has them, the toolkit's
#   font merging decides their cost, and the bare edit is the measure);
# - one step of panning the plot window, 1,000 pixels wide, of an expression
#   of 20 operations (sampled and drawn again, axes and grid included) at
#   most twice drawing the same finished polyline alone.
# A run over a limit is measured again, up to three runs in all, before the
# check fails, since a busy machine can slow one run (a CI run beside a
# parallel build gave 1.34 for the emoji keystroke). Uses the release build
# of tools/test.sh.
set -euo pipefail
source tools/lib.sh
dir=${ORVANE_BUILD_DIR:-build/test}
bench=$dir/bench/window/OrvaneWindowBench
if [ ! -x "$bench" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$(jobs)" --target OrvaneWindowBench
fi
# window_speed: one run of the benchmark and its limits; status 1 over a limit.
window_speed() {
    QT_QPA_PLATFORM=offscreen "$bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
        --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null >"$dir/window-bench.csv"
    awk -F, '
        NR == 1 { next }
        {
            name = $1; gsub(/"/, "", name)
            if (name !~ /_median$/) next
            sub(/_median$/, "", name)
            median[name] = $3
            font[name] = ($8 ~ /a font has them/)
        }
        END {
            split("BM_Calculate/10 BM_Calculate/100000 BM_PlotPan BM_PlotPolyline", needed, " ")
            n = split("digits emoji cjk", kinds, " ")
            for (k = 1; k <= n; k++) {
                needed[4 + 2 * k - 1] = "BM_Keystroke/" kinds[k]
                needed[4 + 2 * k] = "BM_BareEditKeystroke/" kinds[k]
            }
            for (i in needed)
                if (!(needed[i] in median) || median[needed[i]] == "") {
                    print "window benchmark: no median for " needed[i]; exit 1
                }
            failed = 0
            few = median["BM_Calculate/10"]; many = median["BM_Calculate/100000"]
            ratio = many / few
            printf "window benchmark: Calculate %.1f us with 10 answers, %.1f us with 100000 (ratio %.2f, limit 2)\n", few, many, ratio
            if (ratio > 2) failed = 1
            pan = median["BM_PlotPan"]; line = median["BM_PlotPolyline"]
            ratio = pan / line
            printf "window benchmark: a step of panning the plot costs %.1f us, the finished polyline alone %.1f us (ratio %.2f, limit 2)\n", pan, line, ratio
            if (ratio > 2) failed = 1
            digits = median["BM_Keystroke/digits"]
            for (k = 1; k <= n; k++) {
                window = median["BM_Keystroke/" kinds[k]]; bare = median["BM_BareEditKeystroke/" kinds[k]]
                ratio = window / bare
                has = font["BM_Keystroke/" kinds[k]] + 0
                printf "window benchmark: a key with %s costs %.2f ms in the window, %.2f ms in a bare QLineEdit (ratio %.2f, limit 1.3); a font has them: %s\n", kinds[k], window, bare, ratio, has ? "yes" : "no"
                if (ratio > 1.3) failed = 1
                if (kinds[k] == "digits") continue
                ratio = window / digits
                if (has)
                    printf "window benchmark:   %s against digits: ratio %.2f (not held: a font has them)\n", kinds[k], ratio
                else {
                    printf "window benchmark:   %s against digits: ratio %.2f, limit 2\n", kinds[k], ratio
                    if (ratio > 2) failed = 1
                }
            }
            exit failed
        }' "$dir/window-bench.csv"
}
for run in 1 2 3; do
    if window_speed; then
        exit 0
    fi
    [ "$run" -lt 3 ] && echo "window benchmark: over a limit; measured again"
done
exit 1
