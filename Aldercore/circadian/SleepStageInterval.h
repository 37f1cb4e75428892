#pragma once

#include "Aldercore/foundations/Instant.h"

#include <string>

namespace aldercore {

// One stretch of one sleep stage, labelled exactly as the sleep source names it;
// labels are compared as given, never interpreted.
struct SleepStageInterval {
  Instant start;
  Instant end;
  std::string stage;

  bool operator==(const SleepStageInterval&) const = default;
};

}  // namespace aldercore
