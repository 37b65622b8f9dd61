#!/usr/bin/env bash
# Installs what is missing, builds everything from scratch and runs every test:
# the release build; the engine, the shared texts and orvane-cli under
# AddressSanitizer and UBSan; the further checks in tools/checks.d (run in
# name order).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# The engine must read numbers the same under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
# orvane-cli reads and writes a locale's own encoding, Latin-1 here.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.iso-\?8859-\?1$'; then
    sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo localedef -i de_DE -c -f ISO-8859-1 de_DE.ISO-8859-1
fi
export ORVANE_REQUIRE_DE_LOCALE=1
export QT_QPA_PLATFORM=offscreen

# The release build is the one the Debian packages are made from
# (tools/checks.d/50-install.sh), so every test runs with its hardening flags.
echo "== release build (Debian's hardening flags) and tests"
rm -rf build/test
(debian_build_flags && cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release)
cmake --build build/test -j "$(jobs)"
ctest --test-dir build/test --output-on-failure -j "$(jobs)"

# It is also the build without machine code for compiled expressions: the
# portable instructions alone, the engine's only road off x86-64, must pass
# every test too.
echo "== engine, shared texts, the plot model and orvane-cli under AddressSanitizer and UndefinedBehaviorSanitizer, without machine code"
rm -rf build/asan
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DORVANE_SANITIZE=ON -DORVANEPARSER_JIT=OFF \
      -DORVANE_BUILD_GUI=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build/asan -j "$(jobs)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build/asan --output-on-failure -j "$(jobs)" -L "engine|text|plot|cli"

for check in tools/checks.d/*.sh; do
    [ -e "$check" ] || continue
    echo "== $check"
    bash "$check"
done
echo "All tests passed."
