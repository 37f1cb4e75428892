#include "Aldercore/foundations/JSONCoders.h"

namespace aldercore::JSONCoders {

const JSONEncoder& encoder() {
  static const JSONEncoder shared(DateCodingStrategy::iso8601);
  return shared;
}

const JSONDecoder& decoder() {
  static const JSONDecoder shared(DateCodingStrategy::iso8601);
  return shared;
}

}  // namespace aldercore::JSONCoders
