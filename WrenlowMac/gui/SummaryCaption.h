#pragma once

#include <QDateTime>
#include <QString>

namespace wrenlow {

// The line under the totals that says what they cover. While the picker still matches
// the summary: the window and when it was scanned, "Last 30 days, scanned today at
// 21:42" ("yesterday", or "on 12 March" and, in another year, "on 12 March 2024").
// Once the picker names another window: "Showing the last 30 days. Scan to see 1 year."
// Times are local readings (the same clock for `scannedAt` and `now`), in 24-hour form.
namespace SummaryCaption {

QString text(int requestedDays, const QDateTime& scannedAt, const QDateTime& now, int selectedDays);

}  // namespace SummaryCaption

}  // namespace wrenlow
