#!/usr/bin/env bash
# The engine's thread rules under ThreadSanitizer: several threads, each with
# a parser and its compiled expressions, at once. Only the engine and that
# test are built; any report fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

out=build/tsan
rm -rf "$out"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$out" -j "$(jobs)" --target OrvaneParser_compiled_test
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "$out/OrvaneParser/tests/OrvaneParser_compiled_test" --gtest_filter='*Threads*'
echo "ThreadSanitizer: no reports."
