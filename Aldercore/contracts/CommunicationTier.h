#pragma once

#include <map>
#include <optional>
#include <string>

namespace aldercore {

// Per-day sentiment and absolutist-word measures, keyed by day key.
struct CommunicationTier {
  std::optional<std::map<std::string, double>> dailySentiment{};
  std::optional<std::map<std::string, double>> dailyAbsolutist{};

  bool operator==(const CommunicationTier&) const = default;
};

}  // namespace aldercore
