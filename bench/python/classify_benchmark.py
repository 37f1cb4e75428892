"""Column-wise classification of 1,000,000 days against the same days piped through
`aldercore --jsonl classify`, side by side, with the column-wise call's peak memory.

Run by run-python-benchmark.sh, which builds the module and the tool in Release."""

import argparse
import json
import os
import subprocess
import sys
import time

import numpy as np
import pandas as pd

import aldercore.frame

BASELINE = {"avgSleep": 7.0, "avgPosts": 8.0, "avgSentiment": 0.0}


def generated_days(rows: int) -> pd.DataFrame:
    generator = np.random.default_rng(1)
    # A million days run past the years pandas' timestamps reach; numpy's days do not.
    dates = np.datetime_as_string(np.datetime64("1000-01-01") + np.arange(rows), unit="D")
    return pd.DataFrame({
        "date": dates.astype(object),
        "sleep_hours": generator.choice([0.0, 3.5, 5.5, 7.5, 9.0, 11.0], rows),
        "posts": generator.choice([0, 1, 3, 10, 25], rows).astype(np.int64),
        "sentiment": generator.choice([-0.8, -0.35, -0.15, 0.0, 0.25, 0.5], rows),
        "steps": generator.integers(0, 20000, rows, dtype=np.int64),
        "sentiment_stdev": generator.choice([np.nan, 0.1, 0.5], rows),
        "avg_hrv": generator.choice([np.nan, 35.0, 60.0], rows)})


def peak_added_bytes(call):
    """Runs `call` and returns (its result, how far the resident set rose above where
    it stood before, at its peak)."""
    def resident(field):
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith(field):
                    return int(line.split()[1]) * 1024
        raise RuntimeError(f"no {field} in /proc/self/status")
    with open("/proc/self/clear_refs", "w") as refs:
        refs.write("5")  # resets the peak (VmHWM) to the current resident set
    before = resident("VmRSS:")
    result = call()
    return result, resident("VmHWM:") - before


def best_of(runs, call):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    return min(times)


def through_tool(tool: str, days: pd.DataFrame) -> list:
    """What a Python user does without the module: one document per line into the
    tool, one result per line back."""
    records = days.to_dict("records")
    lines = []
    for record in records:
        day = {key: record[key] for key in ("date", "sleep_hours", "posts", "sentiment", "steps")}
        if not np.isnan(record["sentiment_stdev"]):
            day["sentiment_stdev"] = record["sentiment_stdev"]
        day["avg_hrv"] = None if np.isnan(record["avg_hrv"]) else record["avg_hrv"]
        lines.append(json.dumps({"day": day, "baseline": BASELINE}))
    completed = subprocess.run([tool, "classify", "--jsonl"], input="\n".join(lines) + "\n",
                               capture_output=True, text=True, check=True)
    return [json.loads(line) for line in completed.stdout.splitlines()]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--days", type=int, default=1_000_000)
    parser.add_argument("--runs", type=int, default=5)
    arguments = parser.parse_args()

    # One core for the column-wise form; the tool's subprocess inherits it too.
    os.sched_setaffinity(0, {sorted(os.sched_getaffinity(0))[0]})
    days = generated_days(arguments.days)
    frame_bytes = days.memory_usage(deep=True).sum()

    def days_alone():
        return aldercore.frame.classify(days, baseline=BASELINE, smooth=False)

    def series():
        return aldercore.frame.classify(days)

    days_alone()
    alone = best_of(arguments.runs, days_alone)
    smoothed = best_of(arguments.runs, series)
    result, peak = peak_added_bytes(series)
    del result

    start = time.perf_counter()
    tool_results = through_tool(arguments.tool, days)
    tool_time = time.perf_counter() - start
    column_rows = days_alone()
    assert [r["predictedState"] for r in tool_results] == column_rows["predictedState"].tolist()

    rate = arguments.days / alone
    print(f"days: {arguments.days:,}, frame: {frame_bytes / 1e6:.1f} MB, one core, "
          f"best of {arguments.runs}")
    print(f"column-wise, days alone:   {alone:7.3f} s  {rate / 1e6:6.2f} M days/s")
    print(f"column-wise, as a series:  {smoothed:7.3f} s  "
          f"{arguments.days / smoothed / 1e6:6.2f} M days/s")
    print(f"aldercore --jsonl classify: {tool_time:6.3f} s  "
          f"{arguments.days / tool_time / 1e6:6.2f} M days/s (one run, JSON made and read "
          f"in Python)")
    print(f"column-wise is {tool_time / alone:.1f} x the tool's throughput")
    print(f"peak memory added by the series call: {peak / 1e6:.1f} MB = "
          f"{peak / frame_bytes:.2f} x the frame")
    return 0


if __name__ == "__main__":
    sys.exit(main())
