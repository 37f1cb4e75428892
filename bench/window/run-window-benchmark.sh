#!/usr/bin/env bash
# Drives the real window (offscreen) through scans of a 1,000,000-message sample
# Messages database with a 5 ms timer on the GUI thread, and prints the longest gap
# between the timer's ticks while each scan runs and when its summary lands.
#
#   bench/window/run-window-benchmark.sh            # 5 rounds of 365 days
#   ROUNDS=9 MESSAGES=1000000 bench/window/run-window-benchmark.sh
#
# Builds in Release in build/bench-window (override with BENCH_BUILD) and keeps the
# sample there (written again when older than a day, so its days stay in the window).
# Not part of the test suite.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$repo/build/bench-window}
rounds=${ROUNDS:-5}
messages=${MESSAGES:-1000000}
jobs=${JOBS:-4}
export TZ=UTC

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLVANE_SANITIZE=OFF \
  -DSOLVANE_BUILD_GUI=ON -DSOLVANE_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target wrenlow-sample-db wrenlow-window-bench --parallel "$jobs" >/dev/null

sample=$build/window-samples/chat-$messages.db
if [ ! -f "$sample" ] || [ -n "$(find "$sample" -mmin +1440 2>/dev/null)" ]; then
  mkdir -p "$(dirname "$sample")"
  "$build/WrenlowMac/cli/sample-db/wrenlow-sample-db" --messages "$messages" --days 365 \
    --force "$sample" >/dev/null
fi
QT_QPA_PLATFORM=offscreen "$build/bench/window/wrenlow-window-bench" "$sample" "$rounds"
