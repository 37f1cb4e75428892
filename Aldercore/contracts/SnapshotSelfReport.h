#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/foundations/SelfReportSource.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// A self-report as snapshot documents carry it, read tolerantly: a report needs a
// text "date" and "state", and every other field is taken when it can be read and
// left absent when it cannot (nothing reports what was left out). The state and the
// source stay text as sent and are interpreted only through `resolvedState()` and
// `resolvedSource()`; neither the day key nor the state is checked. Encoding writes
// `observedAt` through the encoder's date strategy.
struct SnapshotSelfReport {
  // An integral number as it is; another number rounded to the nearest integer,
  // halves away from zero (79.5 gives 80); absent for any other value and for a
  // number outside the 64-bit range.
  struct ConfidenceCoding {
    static void encode(KeyedEncodingContainer& container, std::string_view key,
                       const std::optional<std::int64_t>& value);
    static std::optional<std::int64_t> decode(const KeyedDecodingContainer& container,
                                              std::string_view key);

    static constexpr bool required = false;
    static void schema(JSONSchemaContext& context);
    static std::string schemaText() { return "number (a percent; another value reads as absent)"; }
  };
  // ISO 8601 text with fractional seconds, else without; absent for anything else
  // (also for a number, whatever the decoder's date strategy) and for an instant
  // that the library could not write back (outside the years 0001 to 9999 in UTC).
  struct ObservedAtCoding {
    static void encode(KeyedEncodingContainer& container, std::string_view key,
                       const std::optional<Instant>& value);
    static std::optional<Instant> decode(const KeyedDecodingContainer& container,
                                         std::string_view key);

    static constexpr bool required = false;
    static void schema(JSONSchemaContext& context);
    static std::string schemaText() { return "ISO 8601 instant (another value reads as absent)"; }
  };

  std::string date;
  std::string state;
  std::optional<std::int64_t> confidence{};  // a percent
  std::optional<std::string> source{};
  std::optional<std::string> notes{};
  std::optional<Instant> observedAt{};

  // The state read leniently: legacy forms are accepted, unknown text is `unknown`.
  BipolarState resolvedState() const { return migrateLegacy(state); }
  // `keyword` exactly when the source is the text "keyword", otherwise `manual`.
  SelfReportSource resolvedSource() const {
    return source == "keyword" ? SelfReportSource::keyword : SelfReportSource::manual;
  }

  static constexpr std::string_view schemaName = "SnapshotSelfReport";
  static constexpr auto codingFields = fields(
      field("date", &SnapshotSelfReport::date, kDayKey), field("state", &SnapshotSelfReport::state),
      field("confidence", &SnapshotSelfReport::confidence, ConfidenceCoding{}),
      field("source", &SnapshotSelfReport::source, kTolerant),
      field("notes", &SnapshotSelfReport::notes, kTolerant),
      field("observedAt", &SnapshotSelfReport::observedAt, ObservedAtCoding{}));

  bool operator==(const SnapshotSelfReport&) const = default;
};

}  // namespace aldercore
