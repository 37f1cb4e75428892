#pragma once

#include <optional>

namespace aldercore {

// Calendar fields of a moment in some calendar's time zone. Fields are absent
// when unset; Calendar::date treats an absent field as its lowest value.
// Months and days count from 1, hours from 0 to 23.
struct DateComponents {
  std::optional<int> year;
  std::optional<int> month;
  std::optional<int> day;
  std::optional<int> hour;
  std::optional<int> minute;
  std::optional<int> second;

  bool operator==(const DateComponents&) const = default;
};

}  // namespace aldercore
