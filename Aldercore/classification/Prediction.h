#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <string>

namespace aldercore {

// The state expected on a future day and how likely it is to hold (0 to 1).
// JSON keys "date", "predictedState" (raw value), "probability", all required.
struct Prediction {
  std::string date;
  BipolarState predictedState = BipolarState::unknown;
  double probability = 0.0;

  static constexpr std::string_view schemaName = "Prediction";
  static constexpr auto codingFields = fields(field("date", &Prediction::date, kDayKey),
                                              field("predictedState", &Prediction::predictedState),
                                              field("probability", &Prediction::probability));

  bool operator==(const Prediction&) const = default;
};

}  // namespace aldercore
