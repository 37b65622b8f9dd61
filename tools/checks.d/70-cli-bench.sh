#!/usr/bin/env bash
# orvane-cli's speed against the same work in-process and against bc -l:
# pipe mode at most twice the in-process loop's cost per line on the
# committed corpus, its JSON format (which gives each line's reading too) at
# most 1.5 times its text format's processor time per line, fastest runs of
# 31, and the one-shot start (orvane-cli 2+3) at most twice bc -l's, medians
# of 200 runs. A ratio over its limit is measured again, up to three runs in
# all, before the check fails, since a busy machine can slow one run. Uses
# the release build of tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tools/lib.sh
ensure_packages bc python3
dir=${ORVANE_BUILD_DIR:-build/test}
if [ ! -x "$dir/bench/cli/OrvaneCliPipeBench" ]; then
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$dir" -j "$(jobs)" --target OrvaneCliPipeBench orvane-cli
fi
cli=$dir/orvane-cli/orvane-cli
"$dir/bench/cli/OrvaneCliPipeBench" bench/cli/corpus.txt "$cli" 31 ||
    "$dir/bench/cli/OrvaneCliPipeBench" bench/cli/corpus.txt "$cli" 31 ||
    "$dir/bench/cli/OrvaneCliPipeBench" bench/cli/corpus.txt "$cli" 31
python3 bench/cli/oneshot.py "$cli" 200 || python3 bench/cli/oneshot.py "$cli" 200
