#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/HrvInput.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// One day's inputs to the daily state classifier, keyed by its day key. The field
// names are the JSON keys. "avg_hrv" has three forms: a number (measured), an
// explicit null (missing) or no key at all (not provided).
struct DailyMetrics {
  // The three forms of "avg_hrv"; a value of another type fails.
  struct HrvCoding {
    static void encode(KeyedEncodingContainer& container, std::string_view key,
                       const HrvInput& value);
    static HrvInput decode(const KeyedDecodingContainer& container, std::string_view key);

    static constexpr bool required = false;
    static void schema(JSONSchemaContext& context);
    static std::string schemaText() {
      return "number (measured), null (missing) or no key (no source)";
    }
  };

  std::string date;
  double sleep_hours = 0.0;  // 0 means no sleep recorded
  std::int64_t posts = 0;
  double sentiment = 0.0;
  std::int64_t steps = 0;
  std::optional<double> sentiment_stdev{};
  HrvInput avg_hrv = HrvInput::notProvided();

  static constexpr std::string_view schemaName = "DailyMetrics";
  static constexpr auto codingFields =
      fields(field("date", &DailyMetrics::date, kDayKey),
             field("sleep_hours", &DailyMetrics::sleep_hours), field("posts", &DailyMetrics::posts),
             field("sentiment", &DailyMetrics::sentiment), field("steps", &DailyMetrics::steps),
             field("sentiment_stdev", &DailyMetrics::sentiment_stdev),
             field("avg_hrv", &DailyMetrics::avg_hrv, HrvCoding{}));

  bool operator==(const DailyMetrics&) const = default;
};

}  // namespace aldercore
