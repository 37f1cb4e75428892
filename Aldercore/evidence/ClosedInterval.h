#pragma once

namespace aldercore {

// A closed interval of doubles, both bounds included; lowerBound <= upperBound.
struct ClosedInterval {
  double lowerBound = 0.0;
  double upperBound = 0.0;

  bool operator==(const ClosedInterval&) const = default;
};

}  // namespace aldercore
