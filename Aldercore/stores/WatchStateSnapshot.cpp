#include "Aldercore/stores/WatchStateSnapshot.h"

#include <algorithm>

namespace aldercore {

// The parameters are named apart from the fields they fill, which they would shadow.
WatchStateSnapshot::WatchStateSnapshot(BipolarState state, std::int64_t confidence,
                                       Instant generated, UUID delivery)
    : deliveryID(delivery),
      stateRaw(rawValue(state)),
      confidencePercent(std::clamp<std::int64_t>(confidence, 0, 100)),
      generatedAt(generated) {}

}  // namespace aldercore
