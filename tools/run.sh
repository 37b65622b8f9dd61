#!/usr/bin/env bash
# Installs what is missing, builds Orvane from scratch and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}"
rm -rf build/run
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build/run -j "$(jobs)"
if [ -x build/run/Orvane/Orvane ]; then
    exec build/run/Orvane/Orvane
fi
echo "Built the engine in build/run."
