#include "Aldercore/evidence/TrendResult.h"

namespace aldercore {

void TrendResult::encode(KeyedEncodingContainer& container) const {
  container.encode("value", value);
  container.encode("label", label);
  container.encode("currentValue", currentValue);
  container.encode("previousValue", previousValue);
}

TrendResult TrendResult::decode(const KeyedDecodingContainer& container) {
  return TrendResult{
      container.decode<std::int64_t>("value"), container.decode<std::string>("label"),
      container.decode<double>("currentValue"), container.decode<double>("previousValue")};
}

}  // namespace aldercore
