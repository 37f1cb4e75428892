#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/foundations/SelfReportSource.h"

#include <cstdint>
#include <optional>
#include <string>

namespace aldercore {

// A self-report as snapshot documents carry it, read tolerantly: a report needs a
// text "date" and "state", and every other field is taken when it can be read and
// left absent when it cannot. The state and the source stay text as sent and are
// interpreted only through `resolvedState()` and `resolvedSource()`; neither the
// day key nor the state is checked.
struct SnapshotSelfReport {
  std::string date;
  std::string state;
  std::optional<std::int64_t> confidence{};  // a percent; a fractional number rounds
  std::optional<std::string> source{};
  std::optional<std::string> notes{};
  std::optional<Instant> observedAt{};

  // The state read leniently: legacy forms are accepted, unknown text is `unknown`.
  BipolarState resolvedState() const { return migrateLegacy(state); }
  // `keyword` exactly when the source is the text "keyword", otherwise `manual`.
  SelfReportSource resolvedSource() const {
    return source == "keyword" ? SelfReportSource::keyword : SelfReportSource::manual;
  }

  bool operator==(const SnapshotSelfReport&) const = default;
};

}  // namespace aldercore
