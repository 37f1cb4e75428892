#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <string>

namespace aldercore {

// One day's value of one signal of one source. `date` is a day key "yyyy-MM-dd";
// non-finite values are ignored by the analysis. JSON keys are the field names, all
// required.
struct SignalEvidenceObservation {
  std::string date;
  std::string sourceID;
  std::string signalID;
  double value = 0.0;

  static constexpr std::string_view schemaName = "SignalEvidenceObservation";
  static constexpr auto codingFields =
      fields(field("date", &SignalEvidenceObservation::date, kDayKey),
             field("sourceID", &SignalEvidenceObservation::sourceID),
             field("signalID", &SignalEvidenceObservation::signalID),
             field("value", &SignalEvidenceObservation::value));

  bool operator==(const SignalEvidenceObservation&) const = default;
};

}  // namespace aldercore
