#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang and runs it from the seed
# corpus for a bounded time (ORVANE_FUZZ_SECONDS, default 120). Any finding
# (crash, sanitizer report, leak, timeout, unexpected exception) fails the
# step; the failing input is kept in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
ensure_packages clang-14 libclang-rt-14-dev cmake make

seconds="${ORVANE_FUZZ_SECONDS:-120}"
out=build/fuzz
rm -rf "$out"
cmake -S fuzz -B "$out" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$out" -j "$(jobs)"

# New inputs go to a scratch corpus; the checked-in seeds are only read.
mkdir -p "$out/corpus" "$out/findings"
status=0
"$out/orvane_fuzz" -dict=fuzz/orvane.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$out/findings/" "$out/corpus" fuzz/corpus \
    >"$out/fuzz.log" 2>&1 || status=$?
# libFuzzer's own summary: the last status line and the final statistics.
grep -E '^#[0-9]+' "$out/fuzz.log" | tail -n 3 || true
grep -E '^(stat::|Done )' "$out/fuzz.log" || true
if [ "$status" -ne 0 ]; then
    tail -n 60 "$out/fuzz.log"
    echo "Fuzzing found a problem (exit $status); inputs in $out/findings/"
    exit 1
fi
echo "Fuzzing: no findings in ${seconds} s."
