#include "WrenlowMac/core/MessagesScanSummary.h"

#include <gtest/gtest.h>

namespace wrenlow {
namespace {

TEST(MessagesScanSummary, TotalsCoverEveryDayOfTheSummary) {
  MessagesScanSummary summary{.requestedDays = 365, .scannedAt = {}, .daily = {}};
  EXPECT_EQ(summary.totals(), (MessagesScanTotals{})) << "a scan that found nothing";

  // Twelve days, more than a window lists: the totals still take all of them.
  for (int day = 1; day <= 12; ++day) {
    summary.daily.push_back({.date = "2025-03-" + std::string(day < 10 ? "0" : "") +
                                     std::to_string(day),
                             .sentCount = day,
                             .receivedCount = 2 * day + 1,
                             .activeConversationCount = 40,
                             .lateNightCount = day % 3 == 0 ? 1 : 0,
                             .averageMessageLength = 10.0});
  }
  summary.daily.back().sentCount = 12000;
  // Sent 1 + ... + 11 = 66, plus 12,000; received 2 × 78 + 12 = 168; late night on days
  // 3, 6, 9 and 12.
  EXPECT_EQ(summary.totals(), (MessagesScanTotals{.activeDays = 12,
                                                  .sentCount = 12066,
                                                  .receivedCount = 168,
                                                  .lateNightCount = 4}));
}

}  // namespace
}  // namespace wrenlow
