#pragma once

#include "Aldercore/contracts/SignalProcessingContract.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {

// Checks a signal-processing contract against the daily aggregates the phone
// collects. Pure and thread-safe; the constant sets are built once.
namespace IOSAggregateSignalContract {

inline constexpr std::int64_t kSupportedSchemaVersion = 2;

// The raw value of every aggregate data type.
const std::set<std::string>& dataTypes();
// The only signals classifiers may use in production: daily steps, sleep minutes
// and average heart-rate variability (sync data types, none of them an aggregate).
inline constexpr std::array<std::string_view, 3> productionDataTypes = {
    "steps_daily", "sleep_minutes_daily", "hrv_ms_daily_avg"};

// The contract's problems, empty when it is valid; never fails. In order:
// - a schema version other than 2: only "unsupported_schema_version";
// - no "ios" collector emission set: only "missing_ios_collector_emission_set";
// - an "ios" data type without a signal: only "missing_collector_emission:<type>",
//   for the first such type in the "ios" list;
// - otherwise, per aggregate data type in byte-wise order, at most one of
//   "missing:<type>" (no signal), "retention:<type>" (retention other than
//   "until_source_erasure") and "unexpected_production:<type>" (posture
//   "production" outside the production data types).
// Where a data type has several signals, the first one counts.
std::vector<std::string> validate(const SignalProcessingContract& contract);

}  // namespace IOSAggregateSignalContract
}  // namespace aldercore
