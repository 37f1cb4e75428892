#pragma once

namespace aldercore {

// How a period's values combine: their sum, or their sum over their count.
enum class TrendAggregation {
  sum,
  average,
};

}  // namespace aldercore
