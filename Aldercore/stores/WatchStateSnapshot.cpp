#include "Aldercore/stores/WatchStateSnapshot.h"

#include <algorithm>

namespace aldercore {

WatchStateSnapshot::WatchStateSnapshot(BipolarState state, std::int64_t confidencePercent,
                                       Instant generatedAt, UUID deliveryID)
    : deliveryID(deliveryID),
      stateRaw(rawValue(state)),
      confidencePercent(std::clamp<std::int64_t>(confidencePercent, 0, 100)),
      generatedAt(generatedAt) {}

}  // namespace aldercore
