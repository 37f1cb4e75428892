#!/usr/bin/env bash
# Measures the aldercore tool as scripts and batch engines meet it: the start-up of
# one run on a one-day document, and `classify --jsonl` over many one-day lines on
# one core, with the peak resident memory at each size (which must not grow with
# the number of lines).
#
#   bench/tool/run-tool-benchmark.sh                     # 10,000, 100,000, 1,000,000 lines
#   RUNS=9 SIZES="100000" bench/tool/run-tool-benchmark.sh
#
# Builds the tool in Release in build/bench (override with BENCH_BUILD) and keeps the
# inputs there. STARTS (default 201) sets the number of start-up runs, CORE (default
# 0) the core the runs are pinned to. Needs cmake, ninja, GNU time and taskset
# (Debian packages time and util-linux). Not part of the test suite.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$repo/build/bench}
inputs=$build/tool-inputs
runs=${RUNS:-5}
starts=${STARTS:-201}
sizes=${SIZES:-"10000 100000 1000000"}
core=${CORE:-0}
jobs=${JOBS:-4}

for tool in cmake /usr/bin/time taskset; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
[ -n "${EPOCHREALTIME:-}" ] || { echo "needs bash 5 (EPOCHREALTIME)" >&2; exit 1; }

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSOLVANE_SANITIZE=OFF \
  -DSOLVANE_BUILD_GUI=OFF >/dev/null
cmake --build "$build" --target aldercore --parallel "$jobs" >/dev/null
aldercore=$build/Aldercore/tool/aldercore
mkdir -p "$inputs"

# Microseconds since the epoch, without starting a process.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One-day documents with varied values (fixed seed), each with a baseline, some with
# a self-report, some with a missing HRV, in the records' own JSON forms.
generate() {
  awk -v lines="$1" 'BEGIN {
    srand(1)
    for (i = 0; i < lines; i++) {
      day = sprintf("%04d-%02d-%02d", 2020 + int(i / 336) % 8, 1 + int(i / 28) % 12, 1 + i % 28)
      printf "{\"day\":{\"date\":\"%s\",\"sleep_hours\":%.2f,\"posts\":%d,\"sentiment\":%.3f,\"steps\":%d", \
        day, rand() * 11, int(rand() * 40), rand() * 2 - 1, int(rand() * 20000)
      if (rand() < 0.5) printf ",\"sentiment_stdev\":%.3f", rand() * 0.8
      if (rand() < 0.2) printf ",\"avg_hrv\":null"; else printf ",\"avg_hrv\":%.1f", 20 + rand() * 60
      printf "},\"baseline\":{\"avgSleep\":7.2,\"avgPosts\":%.1f,\"avgSentiment\":0.05}", 5 + rand() * 15
      if (rand() < 0.1) printf ",\"selfReported\":{\"state\":\"Euthymia\",\"confidence\":80,\"notes\":\"steady week\",\"source\":\"manual\"}"
      printf "}\n"
    }
  }'
}

# Median milliseconds of STARTS runs of "$@", from the shell's fork to the exit.
startup_ms() {
  local times=() start
  "$@" >/dev/null
  for _ in $(seq "$starts"); do
    start=$(now_us)
    "$@" >/dev/null
    times+=($(( $(now_us) - start )))
  done
  printf '%s\n' "${times[@]}" | median | awk '{ printf "%.2f", $1 / 1000 }'
}

# Start-up: one run on a one-day document, beside what starting any program costs here.
day=$inputs/one-day.json
generate 1 >"$day"
printf 'start-up, median of %s runs: classify on a one-day document %s ms, --version %s ms, /bin/true %s ms\n\n' \
  "$starts" "$(startup_ms "$aldercore" classify "$day")" "$(startup_ms "$aldercore" --version)" \
  "$(startup_ms /bin/true)"

printf '| lines | input (MiB) | median (s) | lines/s | peak (MiB) |\n'
printf '|---:|---:|---:|---:|---:|\n'
for size in $sizes; do
  file=$inputs/classify-$size.jsonl
  [ -s "$file" ] && [ "$(wc -l <"$file")" -eq "$size" ] || generate "$size" >"$file"
  input_mib=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1048576 }')

  # Every line must give a result, not an error.
  results=$("$aldercore" classify --jsonl "$file" | grep -c '"predictedState"' || true)
  if [ "$results" != "$size" ]; then
    echo "$size lines gave $results classifications" >&2
    exit 1
  fi

  times=() peaks=()
  for _ in $(seq "$runs"); do
    stats=$(mktemp)
    start=$(now_us)
    taskset -c "$core" /usr/bin/time -f '%M' -o "$stats" "$aldercore" classify --jsonl "$file" >/dev/null
    times+=($(( $(now_us) - start )))
    peaks+=("$(tail -n 1 "$stats")")
    rm -f "$stats"
  done
  median_us=$(printf '%s\n' "${times[@]}" | median)
  peak_kib=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)
  awk -v n="$size" -v us="$median_us" -v kib="$peak_kib" -v mib="$input_mib" 'BEGIN {
    printf "| %d | %s | %.3f | %d | %.1f |\n", n, mib, us / 1e6, n / (us / 1e6), kib / 1024
  }'
done
