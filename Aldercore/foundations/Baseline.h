#pragma once

#include "Aldercore/foundations/JSONCoding.h"

namespace aldercore {

// A person's usual sleep (hours), posts per day and post sentiment, against which
// the daily classifier judges a day.
struct Baseline {
  double avgSleep = 0.0;
  double avgPosts = 0.0;
  double avgSentiment = 0.0;

  // The fallback when there is no history: 7 hours, 10 posts, sentiment 0.
  static constexpr Baseline defaultBaseline() { return {7.0, 10.0, 0.0}; }

  void encode(KeyedEncodingContainer& container) const;
  static Baseline decode(const KeyedDecodingContainer& container);

  bool operator==(const Baseline&) const = default;
};

}  // namespace aldercore
