#pragma once

#include "Aldercore/foundations/JSONCoding.h"

namespace aldercore {

// The shape of one day's hourly activity: the start hour (0 to 23) and mean of the
// most active ten hours, the mean of the quietest five hours, the mean over the
// whole day, and (m10 − l5) ÷ (m10 + l5). JSON keys are the field names, all required.
struct ActivityRhythm {
  double m10OnsetHour = 0.0;
  double m10 = 0.0;
  double l5 = 0.0;
  double mesor = 0.0;
  double relativeAmplitude = 0.0;

  void encode(KeyedEncodingContainer& container) const;
  static ActivityRhythm decode(const KeyedDecodingContainer& container);

  bool operator==(const ActivityRhythm&) const = default;
};

}  // namespace aldercore
