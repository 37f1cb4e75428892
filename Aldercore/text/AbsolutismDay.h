#pragma once

#include <string>

namespace aldercore {

// One day's share of absolutist words in percent; identified by `date`.
struct AbsolutismDay {
  std::string date;
  double absolutismPct = 0.0;

  bool operator==(const AbsolutismDay&) const = default;
};

}  // namespace aldercore
