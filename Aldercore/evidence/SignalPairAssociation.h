#pragma once

#include <string>

namespace aldercore {

// Spearman's rank correlation (four decimals) of two signals over their common days.
struct SignalPairAssociation {
  std::string firstSourceID;
  std::string firstSignalID;
  std::string secondSourceID;
  std::string secondSignalID;
  int pairedDays = 0;
  double spearmanRho = 0.0;

  bool operator==(const SignalPairAssociation&) const = default;
};

}  // namespace aldercore
