#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"
#include "WrenlowMac/core/MessagesUsualFigures.h"

#include <cstdint>
#include <optional>
#include <string>

namespace aldercore {
class Calendar;
}  // namespace aldercore

namespace wrenlow {

struct MessagesScanSummary;

// A scan's last seven complete local days compared with the seven days before them and
// with the person's usual: the window's complete days before those seven (the partial
// first day of the window and the day of the scan count in neither), from the first day
// with a message on, since the history may begin inside the window. `firstDay` and
// `lastDay` are the day keys of the compared days; `historyDays` is how many earlier
// complete days there are, counted from `firstHistoryDay`; `historyStartsWithWindow` is
// true when they begin with the window's first complete day, so that a longer window
// would give more. `figures` is present only when `historyDays` is at least
// `requiredHistoryDays`. Days without messages count as days with zero of everything.
struct MessagesUsualComparison {
  static constexpr std::int64_t kComparedDays = 7;
  static constexpr std::int64_t kRequiredHistoryDays = 21;

  std::string firstDay;
  std::string lastDay;
  std::string firstHistoryDay;
  std::int64_t historyDays = 0;
  bool historyStartsWithWindow = true;
  std::int64_t requiredHistoryDays = kRequiredHistoryDays;
  std::optional<MessagesUsualFigures> figures;

  // The comparison for `summary`, whose days are `calendar`'s local days: its window
  // starts `requestedDays` calendar days before `scannedAt` at the same clock time. Never
  // fails; an instant the calendar cannot place gives empty day keys and no figures.
  static MessagesUsualComparison of(const MessagesScanSummary& summary,
                                    const aldercore::Calendar& calendar);

  static constexpr auto codingFields = aldercore::fields(
      aldercore::field("firstDay", &MessagesUsualComparison::firstDay, aldercore::kDayKey),
      aldercore::field("lastDay", &MessagesUsualComparison::lastDay, aldercore::kDayKey),
      aldercore::field("firstHistoryDay", &MessagesUsualComparison::firstHistoryDay,
                       aldercore::kDayKey),
      aldercore::field("historyDays", &MessagesUsualComparison::historyDays),
      aldercore::field("historyStartsWithWindow",
                       &MessagesUsualComparison::historyStartsWithWindow),
      aldercore::field("requiredHistoryDays", &MessagesUsualComparison::requiredHistoryDays),
      aldercore::field("figures", &MessagesUsualComparison::figures));

  bool operator==(const MessagesUsualComparison&) const = default;
};

}  // namespace wrenlow
