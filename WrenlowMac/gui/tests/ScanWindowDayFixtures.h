#pragma once

#include "WrenlowMac/gui/ScanWindowDays.h"

#include <QDate>

#include <cstdint>
#include <optional>

namespace wrenlow {

// One day of a scanned window with its five figures, as the chart and the table get it.
inline ScanWindowDay dayOf(QDate date, std::int64_t sent, std::int64_t received,
                           std::int64_t lateNight, std::int64_t conversations,
                           std::optional<double> average) {
  ScanWindowDay day;
  day.date = date;
  day.figures = {
      date.toString(Qt::ISODate).toStdString(), sent, received, conversations, lateNight, average};
  return day;
}

}  // namespace wrenlow
