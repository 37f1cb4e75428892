#include "Aldercore/contracts/SignalProcessingContract.h"

#include <algorithm>

namespace aldercore {

std::optional<SignalProcessingContractEntry> SignalProcessingContract::entry(
    std::string_view dataType) const {
  const auto found = std::find_if(signals.begin(), signals.end(),
                                  [&](const auto& signal) { return signal.dataType == dataType; });
  if (found == signals.end()) return std::nullopt;
  return *found;
}

}  // namespace aldercore
