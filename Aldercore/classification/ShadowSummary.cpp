#include "Aldercore/classification/ShadowSummary.h"

#include "Aldercore/foundations/JSONCoding.h"

namespace aldercore {

void ShadowSummary::encodeAfterFields(KeyedEncodingContainer& container) const {
  container.encode("lift", lift());
}

}  // namespace aldercore
