#!/usr/bin/env bash
# Measures the aldercore tool as scripts and batch engines meet it: the start-up of
# one run on a one-day document, `classify --jsonl` over many one-day lines on
# one core, with the peak resident memory at each size (which must not grow with
# the number of lines), and the peak memory of one long line read from a pipe.
#
#   bench/tool/run-tool-benchmark.sh                     # 10,000, 100,000, 1,000,000 lines
#   RUNS=9 SIZES="100000" bench/tool/run-tool-benchmark.sh
#
# Builds the tool in Release in build/bench (override with BENCH_BUILD) and keeps the
# inputs there. STARTS (default 201) sets the number of start-up runs, CORE (default
# 0) the core the runs are pinned to, LONG_BYTES (default 50,000,000; 0 for none) the
# length of the long line's text. Needs cmake, ninja, GNU time and taskset
# (Debian packages time and util-linux). Not part of the test suite.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BENCH_BUILD:-$repo/build/bench}
inputs=$build/tool-inputs
runs=${RUNS:-5}
starts=${STARTS:-201}
sizes=${SIZES:-"10000 100000 1000000"}
core=${CORE:-0}
long_bytes=${LONG_BYTES:-50000000}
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

# One long line, read from a pipe: a mood note whose text, and a day whose date, is
# LONG_BYTES long ("I ALWAYS fail " and "2024-03-10" repeated), each with the peak
# resident memory over the line's length.
[ "$long_bytes" -gt 0 ] || exit 0
repeat_to() {
  awk -v n="$long_bytes" -v unit="$1" 'BEGIN {
    s = unit
    while (length(s) < n) s = s s
    printf "%s", substr(s, 1, n)
  }'
}
note=$inputs/long-note-$long_bytes.json
dated=$inputs/long-date-$long_bytes.json
[ -s "$note" ] || { printf '{"text": "'; repeat_to 'I ALWAYS fail '; printf '"}\n'; } >"$note"
[ -s "$dated" ] || {
  printf '{"day": {"date": "'
  repeat_to '2024-03-10'
  printf '", "sleep_hours": 3.5, "posts": 20, "sentiment": 0.1, "steps": 9000, '
  printf '"sentiment_stdev": 0.5}, "baseline": {"avgSleep": 7, "avgPosts": 10, "avgSentiment": 0}}\n'
} >"$dated"

printf '\n| one line | line (MiB) | peak (MiB) | peak / line |\n|---|---:|---:|---:|\n'
long_peak() {
  local stats
  stats=$(mktemp)
  cat "$2" | /usr/bin/time -f '%M' -o "$stats" "$aldercore" "$1" >/dev/null
  awk -v name="$1" -v b="$(stat -c %s "$2")" -v kib="$(tail -n 1 "$stats")" 'BEGIN {
    printf "| %s | %.1f | %.1f | %.2f |\n", name, b / 1048576, kib / 1024, kib * 1024 / b
  }'
  rm -f "$stats"
}
long_peak mood-note "$note"
long_peak classify "$dated"
