#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wrenlow {

// One local calendar day of Messages activity. `date` is the day key "yyyy-MM-dd" and is
// unique within a summary; late night is local hours 0 to 4; `averageMessageLength` is
// the mean over the day's messages with at least one character, absent when there were none.
struct MessageDayAggregate {
  std::string date;
  std::int64_t sentCount = 0;
  std::int64_t receivedCount = 0;
  std::int64_t activeConversationCount = 0;
  std::int64_t lateNightCount = 0;
  std::optional<double> averageMessageLength;

  static constexpr auto codingFields = aldercore::fields(
      aldercore::field("date", &MessageDayAggregate::date, aldercore::kDayKey),
      aldercore::field("sentCount", &MessageDayAggregate::sentCount),
      aldercore::field("receivedCount", &MessageDayAggregate::receivedCount),
      aldercore::field("activeConversationCount", &MessageDayAggregate::activeConversationCount),
      aldercore::field("lateNightCount", &MessageDayAggregate::lateNightCount),
      aldercore::field("averageMessageLength", &MessageDayAggregate::averageMessageLength));

  bool operator==(const MessageDayAggregate&) const = default;
};

}  // namespace wrenlow
