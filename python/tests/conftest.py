"""Shared fixtures: generated days of one person, and the aldercore tool."""

import os
import pathlib
import subprocess

import numpy as np
import pandas as pd
import pytest


@pytest.fixture(scope="session")
def tool() -> pathlib.Path:
    path = os.environ.get("ALDERCORE_TOOL")
    if not path:
        pytest.fail("ALDERCORE_TOOL names the built aldercore program; ctest sets it")
    return pathlib.Path(path)


def run_tool_jsonl(tool: pathlib.Path, words: list[str], documents: list[str]) -> list[str]:
    """The tool's output lines for one JSON document per line, run as a subprocess."""
    completed = subprocess.run([str(tool), *words, "--jsonl"], input="\n".join(documents) + "\n",
                               capture_output=True, text=True, check=True)
    return completed.stdout.splitlines()


def generated_days(rows: int, seed: int, start: str = "2024-01-01") -> pd.DataFrame:
    """Days that reach every rule of the daily classifier: short and long nights,
    nights without sleep, days without posts, volatile and missing sentiment spread,
    missing and measured HRV."""
    generator = np.random.default_rng(seed)
    sleep = generator.choice([0.0, 2.5, 3.5, 4.0, 5.5, 6.0, 7.5, 9.0, 11.0], rows)
    posts = generator.choice([0, 0, 1, 3, 10, 14, 25], rows).astype(np.int64)
    sentiment = generator.choice([-0.8, -0.55, -0.35, -0.15, 0.0, 0.25, 0.5], rows)
    stdev = generator.choice([np.nan, 0.1, 0.5], rows)
    hrv = generator.choice([np.nan, 35.0, 60.0], rows)
    dates = pd.date_range(start, periods=rows, freq="D").strftime("%Y-%m-%d")
    return pd.DataFrame({"date": dates, "sleep_hours": sleep, "posts": posts,
                         "sentiment": sentiment,
                         "steps": generator.integers(0, 20000, rows, dtype=np.int64),
                         "sentiment_stdev": stdev, "avg_hrv": hrv})


def day_records(days: pd.DataFrame) -> list[dict]:
    """The rows as DailyMetrics documents: NaN spread left out, NaN HRV as null
    (missing), no HRV column as no key (not provided)."""
    records = []
    for row in days.itertuples(index=False):
        record = {"date": row.date, "sleep_hours": float(row.sleep_hours), "posts": int(row.posts),
                  "sentiment": float(row.sentiment), "steps": int(row.steps)}
        if "sentiment_stdev" in days.columns and not np.isnan(row.sentiment_stdev):
            record["sentiment_stdev"] = float(row.sentiment_stdev)
        if "avg_hrv" in days.columns:
            record["avg_hrv"] = None if np.isnan(row.avg_hrv) else float(row.avg_hrv)
        records.append(record)
    return records


def frame_rows(result: pd.DataFrame) -> list[dict]:
    """Classification rows in the record's JSON form (reasons as lists, absent
    fields left out)."""
    rows = []
    for row in result.to_dict("records"):
        record = {"date": row["date"], "predictedState": row["predictedState"],
                  "confidence": row["confidence"], "reasons": list(row["reasons"]),
                  "source": row["source"]}
        if not np.isnan(row.get("selfReportConfidence", np.nan)):
            record["selfReportConfidence"] = int(row["selfReportConfidence"])
        if row.get("selfReportNotes") is not None:
            record["selfReportNotes"] = row["selfReportNotes"]
        if row.get("isValidated", pd.NA) is not pd.NA:
            record["isValidated"] = bool(row["isValidated"])
        rows.append(record)
    return rows
