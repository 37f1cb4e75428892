#pragma once

#include "Aldercore/foundations/BipolarState.h"

#include <optional>
#include <string>

namespace aldercore {

// One day scored in the shadow of the main classifier: the circadian classifier's
// state and, when the user gave one, their own label.
struct ShadowDay {
  std::string date;
  BipolarState circadianState = BipolarState::unknown;
  std::optional<BipolarState> label;

  bool operator==(const ShadowDay&) const = default;
};

}  // namespace aldercore
