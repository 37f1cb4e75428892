#include "WrenlowMac/core/MessagesScanSummary.h"

namespace wrenlow {

MessagesScanTotals MessagesScanSummary::totals() const {
  MessagesScanTotals totals{.activeDays = static_cast<std::int64_t>(daily.size())};
  for (const MessageDayAggregate& day : daily) {
    totals.sentCount += day.sentCount;
    totals.receivedCount += day.receivedCount;
    totals.lateNightCount += day.lateNightCount;
  }
  return totals;
}

}  // namespace wrenlow
