#pragma once

#include "Aldercore/contracts/SnapshotSelfReport.h"

#include <vector>

namespace aldercore {

// The self-reports of a snapshot document, in JSON a bare array. Decoding keeps the
// reports that can be read, in order, and skips every other entry; only a value
// that is not an array fails. There is no encoding of the list as a whole.
struct SnapshotSelfReportList {
  std::vector<SnapshotSelfReport> reports;

  bool operator==(const SnapshotSelfReportList&) const = default;
};

}  // namespace aldercore
