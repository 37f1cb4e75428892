#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <string>

namespace aldercore {

// The mood state of one labelled day, `date` a day key "yyyy-MM-dd"; `unknown`
// labels are ignored by the analysis. JSON keys "date" and "state" (its raw value),
// both required.
struct SignalEvidenceLabel {
  std::string date;
  BipolarState state = BipolarState::unknown;

  static constexpr std::string_view schemaName = "SignalEvidenceLabel";
  static constexpr auto codingFields = fields(field("date", &SignalEvidenceLabel::date, kDayKey),
                                              field("state", &SignalEvidenceLabel::state));

  bool operator==(const SignalEvidenceLabel&) const = default;
};

}  // namespace aldercore
