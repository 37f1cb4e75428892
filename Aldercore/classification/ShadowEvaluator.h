#pragma once

#include "Aldercore/classification/ShadowDay.h"
#include "Aldercore/classification/ShadowSummary.h"

#include <span>

namespace aldercore::ShadowEvaluator {

// Scores every labelled day that has an earlier labelled day (days in any order,
// taken by day key; unlabelled days are skipped and do not break the chain): a hit
// when the state falls in the label's group (elevated, euthymia, depressive or
// unknown). Pure, safe on any thread.
ShadowSummary evaluate(std::span<const ShadowDay> days);

}  // namespace aldercore::ShadowEvaluator
