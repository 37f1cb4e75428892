#pragma once

#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/MessageDayAggregate.h"
#include "WrenlowMac/core/MessagesScanTotals.h"

#include <cstdint>
#include <vector>

namespace wrenlow {

// The result of one scan: the window asked for (1 to 365 days), the instant the window
// ends at, and one entry per day that had a message, ascending by date. Lives in memory
// only.
struct MessagesScanSummary {
  std::int64_t requestedDays = 0;
  aldercore::Instant scannedAt;
  std::vector<MessageDayAggregate> daily;

  // The totals over every entry of `daily`; all zero when it is empty.
  MessagesScanTotals totals() const;

  bool operator==(const MessagesScanSummary&) const = default;
};

}  // namespace wrenlow
