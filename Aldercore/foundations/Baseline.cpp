#include "Aldercore/foundations/Baseline.h"

namespace aldercore {

void Baseline::encode(KeyedEncodingContainer& container) const {
  container.encode("avgSleep", avgSleep);
  container.encode("avgPosts", avgPosts);
  container.encode("avgSentiment", avgSentiment);
}

Baseline Baseline::decode(const KeyedDecodingContainer& container) {
  Baseline baseline;
  baseline.avgSleep = container.decode<double>("avgSleep");
  baseline.avgPosts = container.decode<double>("avgPosts");
  baseline.avgSentiment = container.decode<double>("avgSentiment");
  return baseline;
}

}  // namespace aldercore
