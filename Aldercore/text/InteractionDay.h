#pragma once

#include <cstdint>
#include <string>

namespace aldercore {

// One day's replies, quotes and reposts (0 where the day did not report them);
// identified by `date`.
struct InteractionDay {
  std::string date;
  std::int64_t replies = 0;
  std::int64_t quotes = 0;
  std::int64_t reposts = 0;

  bool operator==(const InteractionDay&) const = default;
};

}  // namespace aldercore
