#include "WrenlowMac/gui/SummaryCaption.h"

#include "WrenlowMac/core/MessagesTimeWindow.h"

#include <QLocale>

namespace wrenlow {
namespace {

// "30 days", "365 days", "day": what follows "the last". A year is said in days, since
// "last year" would read as the calendar year before this one.
QString windowPhrase(int days) {
  if (days == 1) return QStringLiteral("day");
  return QStringLiteral("%1 days").arg(days);
}

// The picker's own label for `days` ("1 year"), so the caption names what the user sees.
QString pickerLabel(int days) {
  for (const MessagesTimeWindow& window : kMessagesTimeWindows) {
    if (window.days == days)
      return QString::fromUtf8(window.label.data(), qsizetype(window.label.size()));
  }
  return QStringLiteral("%1 days").arg(days);
}

QString whenText(const QDateTime& scannedAt, const QDateTime& now) {
  const QString time = scannedAt.time().toString(QStringLiteral("HH:mm"));
  const qint64 daysAgo = scannedAt.date().daysTo(now.date());
  if (daysAgo == 0) return QStringLiteral("today at ") + time;
  if (daysAgo == 1) return QStringLiteral("yesterday at ") + time;
  const QString pattern = scannedAt.date().year() == now.date().year()
                              ? QStringLiteral("d MMMM")
                              : QStringLiteral("d MMMM yyyy");
  return QStringLiteral("on ") + QLocale().toString(scannedAt.date(), pattern) +
         QStringLiteral(" at ") + time;
}

}  // namespace

QString SummaryCaption::text(int requestedDays, const QDateTime& scannedAt, const QDateTime& now,
                             int selectedDays) {
  if (selectedDays != requestedDays) {
    return QStringLiteral("Showing the last %1. Scan to see %2.")
        .arg(windowPhrase(requestedDays), pickerLabel(selectedDays));
  }
  return QStringLiteral("Last %1, scanned %2")
      .arg(windowPhrase(requestedDays), whenText(scannedAt, now));
}

}  // namespace wrenlow
