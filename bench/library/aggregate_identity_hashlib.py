#!/usr/bin/env python3
"""Daily aggregate ids with Python's hashlib.sha256, for AggregateIdentityBench.

Builds the same 6,570 record contents (one year of every aggregate data type) and
the same key texts as the C++ benchmark, derives every id in a loop, and prints the
SHA-256 of all the ids (one per line, as the C++ program prints it) and the best
rate of several timed rounds in ids per second.
"""

import datetime
import hashlib
import struct
import sys
import time

DATA_TYPES = [
    "motion_active_minutes_daily", "calendar_event_count_daily",
    "calendar_busy_minutes_daily", "calendar_late_night_event_count_daily",
    "photo_count_daily", "weather_temperature_max_c_daily",
    "weather_temperature_min_c_daily", "weather_sunshine_minutes_daily",
    "weather_daylight_minutes_daily", "weather_precipitation_mm_daily",
    "weather_code_daily", "workout_count_daily", "workout_minutes_daily",
    "workout_type_diversity_daily", "workout_late_evening_minutes_daily",
    "exercise_minutes_daily", "stand_hours_daily", "active_energy_kcal_daily",
]
UNITS = ["min", "count", "min", "count", "count", "degC", "degC", "min", "min",
         "mm", "code", "count", "min", "count", "min", "min", "h", "kcal"]


def year_of_aggregates():
    first = datetime.date(2025, 1, 1)
    contents = []
    for day in range(365):
        date = (first + datetime.timedelta(days=day)).isoformat()
        for t, data_type in enumerate(DATA_TYPES):
            value = ((day * 37 + t * 11) % 1000) / 4.0
            sample_count = day % 24 if (day + t) % 2 == 0 else None
            quality = ((day + t) % 8) / 8.0 if (day + t) % 3 == 0 else None
            contents.append((date, data_type, value, UNITS[t], sample_count, quality))
    return contents


def bits(value):
    return struct.pack(">d", value).hex()


def daily_identity(date, data_type, value, unit, sample_count, quality):
    key = f"{date}|{data_type}|{bits(value)}|{unit}"
    if sample_count is not None:
        key += f"|sampleCount:{sample_count}"
    if quality is not None:
        key += f"|quality:{bits(quality)}"
    return f"daily:{date}:{data_type}:" + hashlib.sha256(key.encode()).hexdigest()


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 20
    contents = year_of_aggregates()
    ids = "".join(daily_identity(*content) + "\n" for content in contents)
    print("ids digest:", hashlib.sha256(ids.encode()).hexdigest())
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        for content in contents:
            daily_identity(*content)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(f"{len(contents) / best:,.0f} ids/s (best of {rounds} rounds of {len(contents)} ids,"
          f" Python {sys.version.split()[0]}, {hashlib.sha256().name} from"
          f" OpenSSL {__import__('ssl').OPENSSL_VERSION.split()[1]})")


if __name__ == "__main__":
    main()
