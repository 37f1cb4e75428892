#pragma once

#include <cstdint>

namespace wrenlow {

// A chart's value axis in round figures: a step of 1, 2 or 5 times a power of ten, and
// the first multiple of it at or above the largest value, reached in at most `maxSteps`
// steps. A largest value of zero or less gives the axis 0 to 1 in one step.
struct ValueAxis {
  std::int64_t step = 1;
  std::int64_t top = 1;

  static ValueAxis fitting(std::int64_t largest, int maxSteps = 4);

  bool operator==(const ValueAxis&) const = default;
};

}  // namespace wrenlow
