#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/json/JSONFields.h"
#include "Aldercore/json/RawValueEnum.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace aldercore {

// One line of the evaluation log (DogfoodLog::Event): a classifier result, a shadow
// classifier result or a self-report, as JSON with ISO 8601 dates.
struct DogfoodLogEvent {
  enum class Kind { classifier, selfReport, shadow };

  // When the event was logged; written in whole seconds.
  Instant timestamp;
  Kind kind = Kind::classifier;
  // The day key the event is about, "yyyy-MM-dd".
  std::string date;
  // A BipolarState raw value when the library wrote it; read with `state()`.
  std::string stateRaw;
  // Classifier and shadow events only.
  std::optional<std::int64_t> confidence{};
  // Self-reports only: where the report came from.
  std::optional<std::string> source{};

  BipolarState state() const { return migrateLegacy(stateRaw); }

  static constexpr auto codingFields = fields(
      field("timestamp", &DogfoodLogEvent::timestamp), field("kind", &DogfoodLogEvent::kind),
      field("date", &DogfoodLogEvent::date, kDayKey), field("stateRaw", &DogfoodLogEvent::stateRaw),
      field("confidence", &DogfoodLogEvent::confidence), field("source", &DogfoodLogEvent::source));

  bool operator==(const DogfoodLogEvent&) const = default;
};

template <>
struct RawValues<DogfoodLogEvent::Kind> {
  static constexpr std::string_view typeName = "Kind";
  static constexpr std::array cases = {
      std::pair{DogfoodLogEvent::Kind::classifier, std::string_view("classifier")},
      std::pair{DogfoodLogEvent::Kind::selfReport, std::string_view("selfReport")},
      std::pair{DogfoodLogEvent::Kind::shadow, std::string_view("shadow")},
  };
};

}  // namespace aldercore
