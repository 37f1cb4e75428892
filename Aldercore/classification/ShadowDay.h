#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <optional>
#include <string>

namespace aldercore {

// One day scored in the shadow of the main classifier: the circadian classifier's
// state and, when the user gave one, their own label. JSON keys are the field names
// (states as raw values); "label" is omitted when absent.
struct ShadowDay {
  std::string date;
  BipolarState circadianState = BipolarState::unknown;
  std::optional<BipolarState> label;

  static constexpr std::string_view schemaName = "ShadowDay";
  static constexpr auto codingFields = fields(field("date", &ShadowDay::date, kDayKey),
                                              field("circadianState", &ShadowDay::circadianState),
                                              field("label", &ShadowDay::label));

  bool operator==(const ShadowDay&) const = default;
};

}  // namespace aldercore
