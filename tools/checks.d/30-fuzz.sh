#!/usr/bin/env bash
# Builds the engine's libFuzzer target with clang and runs it from the seed
# corpus for a bounded time (ORVANE_FUZZ_SECONDS, default 120). Any finding
# (crash, sanitizer report, leak, timeout, unexpected exception) fails the
# step; the failing input is kept in build/fuzz/findings/.
#
# Then the fuzzer must catch faults seeded on purpose, one at a time, each in
# a copy of the engine's sources: each run must end in the expected finding
# within ORVANE_FUZZ_SEEDED_SECONDS (default 60), or the step fails.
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

seeded_seconds="${ORVANE_FUZZ_SEEDED_SECONDS:-60}"
# seeded_fault NAME FILE FROM TO FINDING: FILE of the engine's sources with
# the text FROM replaced by TO must make the fuzzer report FINDING.
seeded_fault() {
    local name=$1 file=$2 from=$3 to=$4 finding=$5
    local dir=$out/seeded/$name
    mkdir -p "$dir/src"
    cp -r OrvaneParser fuzz "$dir/src/"
    local source=$dir/src/OrvaneParser/src/$file
    if ! grep -qF -- "$from" "$source"; then
        echo "Seeded fault '$name': '$from' is no longer in OrvaneParser/src/$file; seed it anew."
        exit 1
    fi
    FROM=$from TO=$to perl -0pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$source"
    cmake -S "$dir/src/fuzz" -B "$dir/build" -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
    cmake --build "$dir/build" -j "$(jobs)" >/dev/null
    mkdir -p "$dir/corpus"
    local seeded_status=0
    "$dir/build/orvane_fuzz" -dict=fuzz/orvane.dict -max_total_time="$seeded_seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$dir/" "$dir/corpus" fuzz/corpus >"$dir/fuzz.log" 2>&1 ||
        seeded_status=$?
    if [ "$seeded_status" -eq 0 ] || ! grep -qF "FINDING: $finding" "$dir/fuzz.log"; then
        tail -n 20 "$dir/fuzz.log"
        echo "Seeded fault '$name' was not caught in ${seeded_seconds} s (expected: $finding)."
        exit 1
    fi
    echo "Seeded fault '$name' caught: $(grep -m1 -F "FINDING:" "$dir/fuzz.log" | cut -c1-110)"
}
# A quotient through the reciprocal: wrong in the last bit of a quarter of all quotients.
seeded_fault reciprocal-quotient ParserDetail.h "return x / y;" "return x * (1 / y);" \
    "engine and reference differ"
# A count truncated to 53 bits instead of rounded to nearest.
seeded_fault truncated-count Functions.cpp "++mantissa;" "mantissa += 0;" "engine and reference differ"
# An evaluation without effects that does not put the variables back.
seeded_fault preview-keeps-assignments Grammar.cpp "bMayAssign ? &m_mapVariables : nullptr" "nullptr" \
    "the evaluation without effects changed the engine's state"
# A reading that leaves the right operand of an infix operator unwrapped.
seeded_fault unwrapped-reading ParserDetail.h "if (IsCompound(y.kind))" "if (IsCompound(y.kind) && y.kind != kSum)" \
    "reading reads back to another outcome"
# A compiled expression that reads a variable when it uses it, not when the
# text names it, so that an assignment in between changes what it reads.
seeded_fault late-variable-read Compiled.cpp "        KeepReadsOf(nSlot);" "" \
    "compiled expression and Evaluate differ"
# Machine code (where the build has it) that adds where it should subtract:
# the fuzzer's build makes the code at an expression's first evaluation.
if grep -q 'DORVANEPARSER_JIT' "$out/CMakeFiles/orvane_fuzz.dir/flags.make"; then
    seeded_fault machine-code-subtraction Jit.cpp "t.Binary(x86::Inst::kIdSubsd, p);" \
        "t.Binary(x86::Inst::kIdAddsd, p);" "compiled expression and Evaluate differ"
fi
# Grouped digits whose last group may run on into a fourth digit.
seeded_fault four-digit-group Tokenizer.cpp "IsDigit(pText[k + 3]) && !IsDigit(pText[k + 4])" \
    "IsDigit(pText[k + 3])" "engine and reference differ"
echo "Fuzzing: every seeded fault caught."
