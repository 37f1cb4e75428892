#pragma once

#include "Aldercore/evidence/ClosedInterval.h"

namespace aldercore {

// How a comparison group differs from a reference group: the standardized mean
// difference (positive when the comparison mean is higher), its 95 % interval and
// a two-sided p-value, each rounded to four decimals.
struct GroupComparison {
  double standardizedDifference = 0.0;
  ClosedInterval confidenceInterval;
  double pValue = 1.0;

  bool operator==(const GroupComparison&) const = default;
};

}  // namespace aldercore
