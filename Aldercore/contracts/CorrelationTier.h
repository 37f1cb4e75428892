#pragma once

#include "Aldercore/contracts/CorrelationSummary.h"

#include <optional>

namespace aldercore {

// The correlation analysis of a snapshot.
struct CorrelationTier {
  std::optional<CorrelationSummary> summary{};

  bool operator==(const CorrelationTier&) const = default;
};

}  // namespace aldercore
