#pragma once

#include "Aldercore/foundations/Baseline.h"
#include "Aldercore/foundations/DailyMetrics.h"

#include <vector>

namespace aldercore {

namespace Baselines {

// The baseline of every day given (the caller chooses the window; order does not
// matter). Sleep averages only days with sleep above 0, and is 0 when none has any;
// posts and sentiment average all days. An empty list gives the default baseline.
Baseline calculate(const std::vector<DailyMetrics>& days);

}  // namespace Baselines
}  // namespace aldercore
