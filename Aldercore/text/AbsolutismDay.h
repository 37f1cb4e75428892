#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <string>

namespace aldercore {

// One day's share of absolutist words in percent; identified by `date`. JSON keys
// "date" and "absolutismPct", both required.
struct AbsolutismDay {
  std::string date;
  double absolutismPct = 0.0;

  static constexpr auto codingFields =
      fields(field("date", &AbsolutismDay::date, kDayKey),
             field("absolutismPct", &AbsolutismDay::absolutismPct));

  bool operator==(const AbsolutismDay&) const = default;
};

}  // namespace aldercore
