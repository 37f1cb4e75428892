#pragma once

#include "Aldercore/foundations/JSONCoding.h"

#include <cstdint>
#include <string>

namespace aldercore {

// A period-over-period change: `value` is the whole-number percentage change of
// `currentValue` against `previousValue` (both unrounded), `label` reads
// "vs previous N days". JSON keys are the field names, all four required.
struct TrendResult {
  std::int64_t value = 0;
  std::string label;
  double currentValue = 0.0;
  double previousValue = 0.0;

  bool operator==(const TrendResult&) const = default;

  void encode(KeyedEncodingContainer& container) const;
  static TrendResult decode(const KeyedDecodingContainer& container);
};

}  // namespace aldercore
