#include "WrenlowMac/gui/ValueAxis.h"

#include <initializer_list>
#include <limits>

namespace wrenlow {

ValueAxis ValueAxis::fitting(std::int64_t largest, int maxSteps) {
  if (largest <= 0 || maxSteps < 1) return {};
  constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 10;
  for (std::int64_t power = 1; power <= kLimit; power *= 10) {
    for (const std::int64_t multiple : {1, 2, 5}) {
      const std::int64_t step = multiple * power;
      const std::int64_t steps = largest / step + (largest % step != 0 ? 1 : 0);
      if (steps <= maxSteps) return {step, steps * step};
    }
  }
  return {largest, largest};
}

}  // namespace wrenlow
