#!/usr/bin/env bash
# Builds the screenshot tool and renders the README's pictures into docs/.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}"
cmake -S . -B build/screenshot -DCMAKE_BUILD_TYPE=Release -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCH=OFF
cmake --build build/screenshot -j "$(jobs)" --target OrvaneScreenshot
QT_QPA_PLATFORM=offscreen build/screenshot/tools/screenshot/OrvaneScreenshot docs
