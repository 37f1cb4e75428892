#pragma once

#include <optional>

namespace aldercore {

// Correlation coefficients (-1 to 1) between the posting and health series.
struct CorrelationCoefficients {
  std::optional<double> postsVsSleep{};
  std::optional<double> sentimentVsSleep{};
  std::optional<double> stepsVsPosts{};
  std::optional<double> stepsVsSentiment{};

  bool operator==(const CorrelationCoefficients&) const = default;
};

}  // namespace aldercore
