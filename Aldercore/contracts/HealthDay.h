#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace aldercore {

// One day of health metrics, keyed by its day key. Producers write heart-rate
// variability and heart rate under either of two keys; both are kept as sent, and
// `hrv()` and `heartRate()` pick one.
struct HealthDay {
  std::string date;
  std::optional<std::int64_t> steps{};
  std::optional<double> sleepHours{};
  std::optional<double> avgHrv{};        // milliseconds
  std::optional<double> hrvAvg{};        // milliseconds
  std::optional<double> avgHeartRate{};  // beats per minute
  std::optional<double> heartRateAvg{};  // beats per minute
  std::optional<double> spo2Avg{};
  std::optional<std::string> source{};

  static constexpr auto codingFields = fields(
      field("date", &HealthDay::date, kDayKey), field("steps", &HealthDay::steps),
      field("sleep_hours", &HealthDay::sleepHours), field("avg_hrv", &HealthDay::avgHrv),
      field("hrv_avg", &HealthDay::hrvAvg), field("avg_heart_rate", &HealthDay::avgHeartRate),
      field("heart_rate_avg", &HealthDay::heartRateAvg), field("spo2_avg", &HealthDay::spo2Avg),
      field("source", &HealthDay::source));

  // `avgHrv` when present, else `hrvAvg`.
  std::optional<double> hrv() const { return avgHrv ? avgHrv : hrvAvg; }
  // `avgHeartRate` when present, else `heartRateAvg`.
  std::optional<double> heartRate() const { return avgHeartRate ? avgHeartRate : heartRateAvg; }

  bool operator==(const HealthDay&) const = default;
};

}  // namespace aldercore
