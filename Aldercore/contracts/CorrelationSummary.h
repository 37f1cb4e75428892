#pragma once

#include "Aldercore/contracts/CorrelationCoefficients.h"

#include <cstdint>
#include <optional>

namespace aldercore {

// How the posting and health series relate over the days both cover.
struct CorrelationSummary {
  std::optional<std::int64_t> totalOverlappingDays{};
  std::optional<std::int64_t> highRiskDays{};
  std::optional<CorrelationCoefficients> correlations{};

  bool operator==(const CorrelationSummary&) const = default;
};

}  // namespace aldercore
