#pragma once

#include "Aldercore/contracts/HealthDay.h"
#include "Aldercore/contracts/LossyArray.h"
#include "Aldercore/contracts/OnDeviceAggregate.h"

#include <optional>
#include <vector>

namespace aldercore {

// The health tier: one row per day and the values devices computed. Rows that
// cannot be read were dropped on decoding.
struct HealthTier {
  std::optional<LossyArray<HealthDay>> healthRaw{};
  std::optional<LossyArray<OnDeviceAggregate>> onDeviceAggregatesRaw{};

  // The day rows, or an empty list when there are none.
  const std::vector<HealthDay>& days() const;
  // The aggregate rows, or an empty list when there are none.
  const std::vector<OnDeviceAggregate>& onDeviceAggregates() const;

  bool operator==(const HealthTier&) const = default;
};

}  // namespace aldercore
