#pragma once

#include "Aldercore/evidence/SignalEvidenceComparison.h"

#include <optional>
#include <string>

namespace aldercore {

// A (signal, comparison, lag) without a statistic, with the reason
// "insufficient_samples" or "insufficient_variation".
struct SignalEvidenceUnevaluated {
  std::string signalID;
  std::optional<SignalEvidenceComparison> comparison;
  std::optional<int> lagDays;
  std::string reason;

  bool operator==(const SignalEvidenceUnevaluated&) const = default;
};

}  // namespace aldercore
