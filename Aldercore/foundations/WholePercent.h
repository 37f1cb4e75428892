#pragma once

#include <cstdint>
#include <optional>

namespace aldercore {

// A fraction as a whole percent: fraction × 100 rounded to the nearest whole
// number with halves away from zero (0.125 gives 13). Nothing for a value that is
// not finite; a finite value beyond the 64-bit range gives the nearest end of it.
std::optional<std::int64_t> wholePercent(double fraction);

}  // namespace aldercore
