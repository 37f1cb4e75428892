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
class JSONValue;
class CodingPath;
template <class T>
struct JSONCoding;

template <>
struct JSONCoding<SnapshotSelfReportList> {
  static SnapshotSelfReportList decode(const JSONValue& value, const JSONDecoder& decoder,
                                       const CodingPath& path);
};

}  // namespace aldercore
