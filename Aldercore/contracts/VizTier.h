#pragma once

#include "Aldercore/contracts/LossyArray.h"
#include "Aldercore/contracts/VizDay.h"
#include "Aldercore/contracts/VizSummary.h"

#include <optional>
#include <vector>

namespace aldercore {

// The posting tier: the producer's totals and one row per day. Rows that cannot be
// read were dropped on decoding.
struct VizTier {
  std::optional<VizSummary> summary{};
  std::optional<LossyArray<VizDay>> dailyRaw{};

  // The daily rows, or an empty list when there are none.
  const std::vector<VizDay>& daily() const;

  bool operator==(const VizTier&) const = default;
};

}  // namespace aldercore
