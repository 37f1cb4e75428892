#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/JSONCoding.h"

#include <string>

namespace aldercore {

// The state expected on a future day and how likely it is to hold (0 to 1).
// JSON keys "date", "predictedState" (raw value), "probability", all required.
struct Prediction {
  std::string date;
  BipolarState predictedState = BipolarState::unknown;
  double probability = 0.0;

  void encode(KeyedEncodingContainer& container) const;
  static Prediction decode(const KeyedDecodingContainer& container);

  bool operator==(const Prediction&) const = default;
};

}  // namespace aldercore
