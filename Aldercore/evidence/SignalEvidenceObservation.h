#pragma once

#include <string>

namespace aldercore {

// One day's value of one signal of one source. `date` is a day key "yyyy-MM-dd";
// non-finite values are ignored by the analysis.
struct SignalEvidenceObservation {
  std::string date;
  std::string sourceID;
  std::string signalID;
  double value = 0.0;

  bool operator==(const SignalEvidenceObservation&) const = default;
};

}  // namespace aldercore
