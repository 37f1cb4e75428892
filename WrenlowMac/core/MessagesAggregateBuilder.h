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

  // A span of local time, in the calendar's own units (milliseconds since 1970), in
  // which every instant has the same day key: either a whole local day with one UTC
  // offset throughout, whose hours are counted from its start, or one clock hour.
  struct Slot {
    double startMillis = 0;
    double endMillis = 0;
    std::string dayKey;
    bool isWholeDay = false;
    int hour = 0;  // for a one-hour slot

    int hourAt(double millis) const;
  };

  std::optional<Slot> slotAround(aldercore::Instant instant) const;

  aldercore::Calendar m_calendar;
  std::map<std::string, DayAccumulator> m_days;
  // Rows mostly arrive in date order, so the last sample's slot is kept; it is only ever
  // used for instants that provably fall inside it.
  std::optional<Slot> m_lastSlot;
};

}  // namespace wrenlow
