#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "WrenlowMac/core/MessageActivitySample.h"
#include "WrenlowMac/core/MessageDayAggregate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wrenlow {

// Folds message samples into per-day counts, days and hours taken in `calendar`'s time
// zone. Keeps one small accumulator per day and never the samples themselves; the result
// does not depend on the order the samples came in. A sample whose instant the calendar
// cannot place is dropped.
class MessagesAggregateBuilder {
public:
  explicit MessagesAggregateBuilder(aldercore::Calendar calendar);

  void add(const MessageActivitySample& sample);

  // One entry per day that had a sample, ascending by day key. Does not reset the builder.
  std::vector<MessageDayAggregate> dailyAggregates() const;

private:
  struct DayAccumulator {
    std::int64_t sentCount = 0;
    std::int64_t receivedCount = 0;
    std::set<std::int64_t> conversations;
    std::int64_t lateNightCount = 0;
    std::int64_t totalTextLength = 0;
    std::int64_t textSampleCount = 0;
  };

  // A span of one local clock hour, in the calendar's own units (milliseconds since
  // 1970), with the day key and hour every instant in it has.
  struct HourSlot {
    double startMillis = 0;
    double endMillis = 0;
    std::string dayKey;
    int hour = 0;
  };

  std::optional<HourSlot> slotAround(aldercore::Instant instant) const;

  aldercore::Calendar m_calendar;
  std::map<std::string, DayAccumulator> m_days;
  // Rows mostly arrive in date order, so the last sample's hour is kept; it is only ever
  // used for instants that provably fall in the same local hour.
  std::optional<HourSlot> m_lastSlot;
};

}  // namespace wrenlow
