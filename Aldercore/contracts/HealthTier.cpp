#include "Aldercore/contracts/HealthTier.h"

#include "Aldercore/contracts/LossyArrayCoding.h"

namespace aldercore {

template struct LossyArrayField<HealthDay>;
template struct LossyArrayField<OnDeviceAggregate>;

const std::vector<HealthDay>& HealthTier::days() const {
  static const std::vector<HealthDay> none;
  return health ? health->elements : none;
}

const std::vector<OnDeviceAggregate>& HealthTier::onDeviceAggregates() const {
  static const std::vector<OnDeviceAggregate> none;
  return onDeviceAggregatesRaw ? onDeviceAggregatesRaw->elements : none;
}

}  // namespace aldercore
