#pragma once

#include "Aldercore/classification/Prediction.h"
#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/StateClassification.h"

#include <map>
#include <span>
#include <vector>

namespace aldercore::Predictor {

// How likely each state is to persist into the next day; `unknown` has no entry
// and is predicted with 0.6. Built once on first use, read-only afterwards.
const std::map<BipolarState, double>& persistence();

// The most days one call predicts: ten years of days, far beyond any horizon a
// persistence forecast means anything for, and small enough that the result stays a
// few hundred kilobytes.
inline constexpr int kMaxDaysToPredict = 3650;

// Extends the history (oldest first; its last element is taken as the latest, the
// list is not re-sorted) by `daysToPredict` UTC days that keep the last state with
// its persistence probability. Empty for fewer than three classifications, a last
// date that is not a day key, or `daysToPredict` below 1. Gives at most
// kMaxDaysToPredict predictions, and none after 9999-12-31, the last day a day key
// can name.
std::vector<Prediction> predictNextStates(std::span<const StateClassification> history,
                                          int daysToPredict);

}  // namespace aldercore::Predictor
