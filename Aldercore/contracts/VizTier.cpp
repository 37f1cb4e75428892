#include "Aldercore/contracts/VizTier.h"

namespace aldercore {

const std::vector<VizDay>& VizTier::daily() const {
  static const std::vector<VizDay> none;
  return dailyRaw ? dailyRaw->elements : none;
}

}  // namespace aldercore
