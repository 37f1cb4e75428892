#include "Aldercore/contracts/SnapshotSelfReportList.h"

#include "Aldercore/contracts/LossyArrayCoding.h"

namespace aldercore {

template <class JsonValue>
SnapshotSelfReportList JSONCoding<SnapshotSelfReportList>::decode(const JsonValue& value,
                                                                  const JSONDecoder& decoder,
                                                                  const CodingPath& path) {
  return {JSONCoding<LossyArray<SnapshotSelfReport>>::decode(value, decoder, path).elements};
}

template SnapshotSelfReportList JSONCoding<SnapshotSelfReportList>::decode<Json>(const Json&,
                                                                                 const JSONDecoder&,
                                                                                 const CodingPath&);

}  // namespace aldercore
