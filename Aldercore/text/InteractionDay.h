#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <string>

namespace aldercore {

// One day's replies, quotes and reposts (0 where the day did not report them);
// identified by `date`. JSON keys are the field names, all required.
struct InteractionDay {
  std::string date;
  std::int64_t replies = 0;
  std::int64_t quotes = 0;
  std::int64_t reposts = 0;

  static constexpr auto codingFields = fields(
      field("date", &InteractionDay::date, kDayKey), field("replies", &InteractionDay::replies),
      field("quotes", &InteractionDay::quotes), field("reposts", &InteractionDay::reposts));

  bool operator==(const InteractionDay&) const = default;
};

}  // namespace aldercore
