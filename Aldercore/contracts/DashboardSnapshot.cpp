#include "Aldercore/contracts/DashboardSnapshot.h"

namespace aldercore {

bool DashboardSnapshot::isEmpty() const {
  const bool noDays = !essential || !essential->viz || essential->viz->daily().empty();
  const bool noHealth = !health || (health->days().empty() && health->onDeviceAggregates().empty());
  const bool noCorrelation = !optional || !optional->correlation;
  return noDays && noHealth && noCorrelation;
}

}  // namespace aldercore
