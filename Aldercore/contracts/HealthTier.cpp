#include "Aldercore/contracts/HealthTier.h"

namespace aldercore {

const std::vector<HealthDay>& HealthTier::days() const {
  static const std::vector<HealthDay> none;
  return healthRaw ? healthRaw->elements : none;
}

const std::vector<OnDeviceAggregate>& HealthTier::onDeviceAggregates() const {
  static const std::vector<OnDeviceAggregate> none;
  return onDeviceAggregatesRaw ? onDeviceAggregatesRaw->elements : none;
}

}  // namespace aldercore
