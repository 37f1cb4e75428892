#include "Aldercore/contracts/SnapshotSelfReportList.h"

#include "Aldercore/contracts/LossyArrayCoding.h"

namespace aldercore {

SnapshotSelfReportList JSONCoding<SnapshotSelfReportList>::decode(const JSONValue& value,
                                                                  const JSONDecoder& decoder,
                                                                  const CodingPath& path) {
  return {JSONCoding<LossyArray<SnapshotSelfReport>>::decode(value, decoder, path).elements};
}

}  // namespace aldercore
