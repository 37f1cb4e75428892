#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"
#include "WrenlowMac/core/UsualRangePosition.h"

#include <cstdint>
#include <string>

namespace wrenlow {

// One of the compared days: its day key, its messages (sent and received) and where
// that count lies against the usual range of a day's messages.
struct UsualDay {
  std::string date;
  std::int64_t messageCount = 0;
  UsualRangePosition position = UsualRangePosition::within;

  static constexpr auto codingFields =
      aldercore::fields(aldercore::field("date", &UsualDay::date, aldercore::kDayKey),
                        aldercore::field("messageCount", &UsualDay::messageCount),
                        aldercore::field("position", &UsualDay::position));

  bool operator==(const UsualDay&) const = default;
};

}  // namespace wrenlow
