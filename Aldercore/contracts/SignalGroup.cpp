#include "Aldercore/contracts/SignalGroup.h"

namespace aldercore {

const std::set<SignalGroup>& onboardingDefault() {
  static const std::set<SignalGroup> groups = {SignalGroup::essential};
  return groups;
}

}  // namespace aldercore
