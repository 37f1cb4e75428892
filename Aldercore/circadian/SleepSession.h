#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <string>

namespace aldercore {

// One sleep episode, keyed by the day its sleeper woke up: the midpoint as
// minutes after local midnight (0 to 1440) and the minutes actually asleep.
// JSON keys are the field names, all required.
struct SleepSession {
  std::string date;
  double midSleepMinutes = 0.0;
  double asleepMinutes = 0.0;

  static constexpr std::string_view schemaName = "SleepSession";
  static constexpr auto codingFields =
      fields(field("date", &SleepSession::date, kDayKey),
             field("midSleepMinutes", &SleepSession::midSleepMinutes),
             field("asleepMinutes", &SleepSession::asleepMinutes));

  bool operator==(const SleepSession&) const = default;
};

}  // namespace aldercore
