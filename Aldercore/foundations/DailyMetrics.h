#pragma once

#include "Aldercore/foundations/HrvInput.h"
#include "Aldercore/foundations/JSONCoding.h"

#include <cstdint>
#include <optional>
#include <string>

namespace aldercore {

// One day's inputs to the daily state classifier, keyed by its day key. The field
// names are the JSON keys. "avg_hrv" has three forms: a number (measured), an
// explicit null (missing) or no key at all (not provided).
struct DailyMetrics {
  std::string date;
  double sleep_hours = 0.0;  // 0 means no sleep recorded
  std::int64_t posts = 0;
  double sentiment = 0.0;
  std::int64_t steps = 0;
  std::optional<double> sentiment_stdev{};
  HrvInput avg_hrv = HrvInput::notProvided();

  void encode(KeyedEncodingContainer& container) const;
  static DailyMetrics decode(const KeyedDecodingContainer& container);

  bool operator==(const DailyMetrics&) const = default;
};

}  // namespace aldercore
