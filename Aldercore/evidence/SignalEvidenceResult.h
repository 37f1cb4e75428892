#pragma once

#include "Aldercore/evidence/SignalEvidenceAssociation.h"
#include "Aldercore/evidence/SignalEvidenceComparison.h"
#include "Aldercore/evidence/SignalEvidenceStatus.h"
#include "Aldercore/evidence/SignalEvidenceUnevaluated.h"

#include <optional>
#include <string>
#include <vector>

namespace aldercore {

// The analysis of one source: its status, day counts, the strongest association
// (absent when there is none) and every evaluated and unevaluated combination.
struct SignalEvidenceResult {
  std::string sourceID;
  SignalEvidenceStatus status = SignalEvidenceStatus::noData;
  int observedDays = 0;
  int overlappingDays = 0;
  int evaluatedSignals = 0;
  std::optional<std::string> strongestSignalID;
  std::optional<SignalEvidenceComparison> strongestComparison;
  std::optional<double> standardizedDifference;
  std::optional<int> strongestLagDays;
  std::vector<SignalEvidenceAssociation> associations;
  std::vector<SignalEvidenceUnevaluated> unevaluated;

  bool operator==(const SignalEvidenceResult&) const = default;
};

}  // namespace aldercore
