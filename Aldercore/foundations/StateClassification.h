#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/ClassificationSource.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {

// A day's classification: the state, a confidence from 0 to 1 and the reasons,
// most important first. The optional fields stay absent until something sets them
// (the classifier never sets `isConfirmed`; `isValidated` only on self-report results).
struct StateClassification {
  std::string date;
  BipolarState predictedState = BipolarState::unknown;
  double confidence = 0.0;
  std::vector<std::string> reasons;
  ClassificationSource source = ClassificationSource::algorithmic;
  std::optional<bool> isConfirmed{};
  std::optional<std::int64_t> selfReportConfidence{};
  std::optional<std::string> selfReportNotes{};
  std::optional<bool> isValidated{};

  // confidence × 100, halves away from zero (0.125 gives 13). A confidence that is
  // not finite gives 0; one beyond the 64-bit range gives the nearest end of it.
  std::int64_t confidencePercent() const;

  static constexpr std::string_view schemaName = "StateClassification";
  static constexpr auto codingFields =
      fields(field("date", &StateClassification::date, kDayKey),
             field("predictedState", &StateClassification::predictedState),
             field("confidence", &StateClassification::confidence),
             field("reasons", &StateClassification::reasons),
             field("source", &StateClassification::source),
             field("isConfirmed", &StateClassification::isConfirmed),
             field("selfReportConfidence", &StateClassification::selfReportConfidence),
             field("selfReportNotes", &StateClassification::selfReportNotes),
             field("isValidated", &StateClassification::isValidated));

  bool operator==(const StateClassification&) const = default;
};

}  // namespace aldercore
