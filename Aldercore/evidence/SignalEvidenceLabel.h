#pragma once

#include "Aldercore/foundations/BipolarState.h"

#include <string>

namespace aldercore {

// The mood state of one labelled day, `date` a day key "yyyy-MM-dd"; `unknown`
// labels are ignored by the analysis.
struct SignalEvidenceLabel {
  std::string date;
  BipolarState state = BipolarState::unknown;

  bool operator==(const SignalEvidenceLabel&) const = default;
};

}  // namespace aldercore
