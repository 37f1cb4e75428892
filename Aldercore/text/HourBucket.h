#pragma once

#include <cstdint>

namespace aldercore {

// Posts in one local hour of the day (0 to 23), summed over days; identified by `hour`.
struct HourBucket {
  int hour = 0;
  std::int64_t posts = 0;

  bool operator==(const HourBucket&) const = default;
};

}  // namespace aldercore
