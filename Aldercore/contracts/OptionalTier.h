#pragma once

#include "Aldercore/contracts/CorrelationTier.h"

#include <optional>

namespace aldercore {

// Analyses a dashboard may show when present.
struct OptionalTier {
  std::optional<CorrelationTier> correlation{};

  bool operator==(const OptionalTier&) const = default;
};

}  // namespace aldercore
