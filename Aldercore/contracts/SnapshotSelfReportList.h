#pragma once

#include "Aldercore/contracts/SnapshotSelfReport.h"

#include <vector>

namespace aldercore {

// The self-reports of a snapshot document, in JSON a bare array. Decoding keeps the
// reports that can be read, in order, and skips every other entry; only a value
// that is not an array fails. The list has no encoding of its own (each report has).
struct SnapshotSelfReportList {
  std::vector<SnapshotSelfReport> reports;

  bool operator==(const SnapshotSelfReportList&) const = default;
};

class JSONDecoder;
class CodingPath;
template <class T>
struct JSONCoding;

// Declared here without the JSON library: the JSON value type is a template
// parameter, instantiated for the kit's one JSON type in SnapshotSelfReportList.cpp.
template <>
struct JSONCoding<SnapshotSelfReportList> {
  template <class JsonValue>
  static SnapshotSelfReportList decode(const JsonValue& value, const JSONDecoder& decoder,
                                       const CodingPath& path);
};

}  // namespace aldercore
