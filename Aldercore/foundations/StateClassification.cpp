#include "Aldercore/foundations/StateClassification.h"

#include "Aldercore/foundations/WholePercent.h"

namespace aldercore {

std::int64_t StateClassification::confidencePercent() const {
  return wholePercent(confidence).value_or(0);
}

}  // namespace aldercore
