#include "Aldercore/presentation/CrisisSupport.h"

namespace aldercore::CrisisSupport {

const std::set<BipolarState>& crisisStates() {
  static const std::set<BipolarState> states = {
      BipolarState::mixedEpisode, BipolarState::severeDepression, BipolarState::psychosis};
  return states;
}

bool isCrisisState(BipolarState state) { return crisisStates().contains(state); }

}  // namespace aldercore::CrisisSupport
