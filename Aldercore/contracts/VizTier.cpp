#include "Aldercore/contracts/VizTier.h"

#include "Aldercore/contracts/LossyArrayCoding.h"

namespace aldercore {

template struct LossyArrayField<VizDay>;

const std::vector<VizDay>& VizTier::daily() const {
  static const std::vector<VizDay> none;
  return dailyRaw ? dailyRaw->elements : none;
}

}  // namespace aldercore
