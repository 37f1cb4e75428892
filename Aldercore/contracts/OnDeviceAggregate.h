#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/json/JSONFields.h"

#include <optional>
#include <string>

namespace aldercore {

// One value a device computed for a day. The kind, unit, source and status are the
// producer's texts, passed through unread; the instants are ISO 8601 text as sent.
struct OnDeviceAggregate {
  std::string date;
  std::string dataType;
  double value = 0.0;
  std::string unit;
  std::string sourceType;
  std::string sourceInstanceKey;
  std::optional<std::string> capturedAt{};
  std::optional<std::string> displayName{};
  std::optional<std::string> lastSuccessfulAt{};
  std::optional<std::string> freshnessDeadline{};
  std::optional<bool> stale{};
  std::optional<std::string> classifierStatus{};

  // "<sourceInstanceKey>|<date>|<dataType>": the aggregate's identity in a list.
  std::string id() const;

  // Whether the value is out of date at `now`: when `freshnessDeadline` reads as an
  // ISO 8601 instant (with or without fractional seconds), exactly when the deadline
  // is at or before `now`; otherwise the producer's `stale` flag (absent is false).
  bool isStale(Instant now) const;

  static constexpr auto codingFields = fields(
      field("date", &OnDeviceAggregate::date, kDayKey),
      field("dataType", &OnDeviceAggregate::dataType), field("value", &OnDeviceAggregate::value),
      field("unit", &OnDeviceAggregate::unit), field("sourceType", &OnDeviceAggregate::sourceType),
      field("sourceInstanceKey", &OnDeviceAggregate::sourceInstanceKey),
      field("capturedAt", &OnDeviceAggregate::capturedAt),
      field("displayName", &OnDeviceAggregate::displayName),
      field("lastSuccessfulAt", &OnDeviceAggregate::lastSuccessfulAt),
      field("freshnessDeadline", &OnDeviceAggregate::freshnessDeadline),
      field("stale", &OnDeviceAggregate::stale),
      field("classifierStatus", &OnDeviceAggregate::classifierStatus));

  bool operator==(const OnDeviceAggregate&) const = default;
};

}  // namespace aldercore
