#!/usr/bin/env bash
# The engine's speed with one formula evaluated many times, and its speed
# with a text evaluated once, in the release build of tools/test.sh:
# - bench/engine's OrvaneCompiledBench (medians of interleaved rounds over its
#   corpus): compiled/native at most 1.5 and compiled/muparser at most 0.4
#   (geometric means), the constant expressions at most 1.5 times native,
#   Compile at most 3 times one Evaluate of the same text (median over the
#   corpus), an evaluation that ends in an error at most 3 us (its fastest
#   round). A run over a limit is measured again, up to three runs in all,
#   before the check fails, since a busy machine can slow one run.
# - Evaluate not slower than the engine before the compiled expressions
#   (commit $baseline) by more than 3%: that engine's own benchmark is built
#   from the history, and the two run in turn, seven times each, timing
#   Evaluate over the single-shot corpus (processor time, five repetitions
#   each); the fastest time of each side counts. Where the two differ by
#   more, seven more runs of each follow, up to 21 in all: a CI machine once
#   gave 2.8 to 5.9 us for the same side, with one quiet run on each side.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
dir=${ORVANE_BUILD_DIR:-build/test}
if [ ! -x "$dir/bench/engine/OrvaneCompiledBench" ] || [ ! -x "$dir/bench/engine/OrvaneEngineBench" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$(jobs)" --target OrvaneCompiledBench OrvaneEngineBench
fi

compiled_speed() {
    "$dir/bench/engine/OrvaneCompiledBench" --rounds=31 >"$dir/compiled-bench.txt" 2>&1 || {
        tail -n 20 "$dir/compiled-bench.txt"
        echo "FAILED: the compiled-expression benchmark did not run"
        return 2
    }
    sed -n '/^Median over the corpus/,$p' "$dir/compiled-bench.txt"
    awk -F= '
        /^compiled\/native, geometric mean/          { native = $NF + 0 }
        /^compiled\/muparser, geometric mean/        { mu = $NF + 0 }
        /^constant expression, compiled\/native/     { constant = $NF + 0 }
        /^Compile\/Evaluate of the text, median/     { compile = $NF + 0 }
        /^error evaluation, 1\/x at x=0/             { error1 = $NF + 0 }
        /^error evaluation, ln\(x\) at x=-1/         { error2 = $NF + 0 }
        END {
            if (native == 0 || mu == 0 || constant == 0 || compile == 0 || error1 == 0 || error2 == 0) {
                print "FAILED: the compiled-expression benchmark printed no ratios"; exit 1
            }
            bad = 0
            if (native > 1.5)   { print "over the limit: compiled/native " native " (at most 1.5)"; bad = 1 }
            if (mu > 0.4)       { print "over the limit: compiled/muparser " mu " (at most 0.4)"; bad = 1 }
            if (constant > 1.5) { print "over the limit: constant compiled/native " constant " (at most 1.5)"; bad = 1 }
            if (compile > 3)    { print "over the limit: Compile/Evaluate " compile " (at most 3)"; bad = 1 }
            if (error1 > 3 || error2 > 3) { print "over the limit: an evaluation that ends in an error (at most 3 us)"; bad = 1 }
            exit bad
        }' "$dir/compiled-bench.txt"
}
status=1
for _ in 1 2 3; do
    rc=0
    compiled_speed || rc=$?
    [ "$rc" -eq 1 ] || { status=$rc; break; }
done
[ "$status" -ne 2 ] || status=1

# ---- Evaluate against the engine before the compiled expressions
baseline=905f4c4
old=build/engine-baseline
if ! git cat-file -e "$baseline^{commit}" 2>/dev/null; then
    echo "Evaluate before and after: commit $baseline is not in this clone's history; not compared."
    exit $status
fi
if [ ! -x "$old/build/bench/engine/OrvaneEngineBench" ]; then
    rm -rf "$old"
    mkdir -p "$old/src"
    git archive "$baseline" | tar -x -C "$old/src"
    # The same compiler flags as the build it is compared with.
    flags=$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p' "$dir/CMakeCache.txt")
    ldflags=$(sed -n 's/^CMAKE_SHARED_LINKER_FLAGS:STRING=//p' "$dir/CMakeCache.txt")
    CXXFLAGS="$flags" LDFLAGS="$ldflags" cmake -S "$old/src" -B "$old/build" -DCMAKE_BUILD_TYPE=Release \
        -DORVANE_BUILD_GUI=OFF >/dev/null
    cmake --build "$old/build" -j "$(jobs)" --target OrvaneEngineBench >/dev/null
fi
# evaluate_time BENCH: the fastest of five repetitions of Evaluate over the
# single-shot corpus, in ns of processor time. The fastest, not the median: a
# shared machine only ever adds time, in bursts that a median of five still
# catches; processor time leaves out the time the process waited for a CPU.
evaluate_time() {
    "$1" --benchmark_filter='^Corpus_Evaluate$' --benchmark_repetitions=5 2>/dev/null |
        awk '$1 == "Corpus_Evaluate" && $5 == "ns" { v = $4 + 0; if (min == 0 || v < min) min = v }
             END { print min + 0 }'
}
fastest() { printf '%s\n' "$@" | sort -g | head -n 1; }
befores=()
afters=()
ratio_status=1
for batch in 1 2 3; do
    for _ in 1 2 3 4 5 6 7; do
        before=$(evaluate_time "$old/build/bench/engine/OrvaneEngineBench")
        after=$(evaluate_time "$dir/bench/engine/OrvaneEngineBench")
        befores+=("$before")
        afters+=("$after")
        echo "Evaluate over the single-shot corpus: $before ns before, $after ns now"
    done
    ratio_status=0
    awk -v before="$(fastest "${befores[@]}")" -v after="$(fastest "${afters[@]}")" -v runs="${#afters[@]}" 'BEGIN {
        if (before <= 0 || after <= 0) { print "FAILED: Evaluate was not timed"; exit 2 }
        ratio = after / before
        printf "Evaluate now/before, fastest of %d runs in turn: %.0f / %.0f ns = %.3f (at most 1.03)\n", runs, after, before, ratio
        exit (ratio > 1.03) ? 1 : 0
    }' || ratio_status=$?
    [ "$ratio_status" -eq 1 ] || break
done
[ "$ratio_status" -eq 0 ] || status=1
exit $status
