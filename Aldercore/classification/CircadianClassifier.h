#pragma once

#include "Aldercore/circadian/CircadianFeatures.h"
#include "Aldercore/foundations/HrvInput.h"
#include "Aldercore/foundations/StateClassification.h"

namespace aldercore::CircadianClassifier {

// The second, independent classifier: a sleep midpoint later than usual points to
// the depressive side, an earlier one to the elevated side; the activity rhythm,
// step variability and resting heart rate then raise or lower the confidence, which
// is finally scaled by the window's coverage. Too little coverage, no phase
// estimate, or an elevated result on a day with missing HRV give `unknown` with
// confidence 0 and a single reason. Always `algorithmic`; pure, never fails.
StateClassification classify(const CircadianFeatures& features, const HrvInput& hrv);

}  // namespace aldercore::CircadianClassifier
