#include "Aldercore/foundations/WholePercent.h"

#include <cmath>
#include <limits>

namespace aldercore {

std::optional<std::int64_t> wholePercent(double fraction) {
  if (!std::isfinite(fraction)) return std::nullopt;
  const double scaled = std::round(fraction * 100.0);
  // 2^63 as a double; every double below it converts to int64 exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (scaled >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (scaled < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(scaled);
}

}  // namespace aldercore
