#pragma once

#include "Aldercore/foundations/Instant.h"

namespace aldercore {

// One stretch of time a sleep source reports as asleep. An interval whose end is
// not after its start holds no sleep.
struct SleepInterval {
  Instant start;
  Instant end;

  bool operator==(const SleepInterval&) const = default;
};

}  // namespace aldercore
