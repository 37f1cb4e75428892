#include "Aldercore/foundations/Instant.h"

#include <cmath>
#include <limits>

namespace aldercore {

using std::chrono::duration;
using std::chrono::system_clock;

Instant Instant::fromSystemClock(system_clock::time_point time) {
  const duration<double> sinceEpoch = time.time_since_epoch();
  return fromUnixSeconds(sinceEpoch.count());
}

Instant Instant::now() { return fromSystemClock(system_clock::now()); }

system_clock::time_point Instant::toSystemClock() const {
  using Ticks = system_clock::duration;
  const double ticks = unixSeconds() * static_cast<double>(Ticks::period::den) /
                       static_cast<double>(Ticks::period::num);
  constexpr auto kMax = static_cast<double>(std::numeric_limits<Ticks::rep>::max());
  constexpr auto kMin = static_cast<double>(std::numeric_limits<Ticks::rep>::min());
  if (std::isnan(ticks)) return system_clock::time_point{};
  if (ticks >= kMax) return system_clock::time_point::max();
  if (ticks <= kMin) return system_clock::time_point::min();
  return system_clock::time_point{Ticks{static_cast<Ticks::rep>(std::llround(ticks))}};
}

}  // namespace aldercore
