#pragma once

#include "Aldercore/evidence/SignalEvidenceLabel.h"
#include "Aldercore/evidence/SignalEvidenceObservation.h"
#include "Aldercore/evidence/SignalEvidenceResult.h"
#include "Aldercore/evidence/SignalPairAssociation.h"

#include <span>
#include <string>
#include <vector>

namespace aldercore {

// Whether a source's daily signals take different values on days labelled with an
// elevated, depressed, mixed or psychotic state than on euthymic days, read on the
// label's day and 1, 3 and 7 days before it. Pure: no clock, no zone (day
// arithmetic is in UTC), no state; callable from any thread.
namespace SignalEvidenceAnalyzer {

// One result per entry of `sourceIDs`, in the same order; an id that appears twice
// gets the same result twice and is analysed once. Both groups of a comparison
// need at least `minimumDaysPerGroup` values, and a group of fewer than two
// values is "insufficient_variation" when the minimum lets it through; an
// association counts as observed when |difference| >= `clearAssociationThreshold`
// and its adjusted p-value is at most 0.1. P-values are adjusted over every
// comparison of every source of the call together.
std::vector<SignalEvidenceResult> evaluate(std::span<const std::string> sourceIDs,
                                           std::span<const SignalEvidenceObservation> observations,
                                           std::span<const SignalEvidenceLabel> labels,
                                           int minimumDaysPerGroup,
                                           double clearAssociationThreshold);

// Spearman's rho for every pair of (source, signal) keys that share at least
// `minimumPairedDays` days (and at least two), ordered by the first key and then
// the second, each ascending by source and then signal; pairs where either signal
// does not vary are left out. A later value on the same day replaces an earlier one.
std::vector<SignalPairAssociation> pairwiseAssociations(
    std::span<const SignalEvidenceObservation> observations, int minimumPairedDays);

}  // namespace SignalEvidenceAnalyzer
}  // namespace aldercore
