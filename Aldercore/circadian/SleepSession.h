#pragma once

#include "Aldercore/foundations/JSONCoding.h"

#include <string>

namespace aldercore {

// One sleep episode, keyed by the day its sleeper woke up: the midpoint as
// minutes after local midnight (0 to 1440) and the minutes actually asleep.
// JSON keys are the field names, all required.
struct SleepSession {
  std::string date;
  double midSleepMinutes = 0.0;
  double asleepMinutes = 0.0;

  void encode(KeyedEncodingContainer& container) const;
  static SleepSession decode(const KeyedDecodingContainer& container);

  bool operator==(const SleepSession&) const = default;
};

}  // namespace aldercore
