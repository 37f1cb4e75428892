#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// The content-derived ids of daily aggregate records. An id is
// "<kind>:<date>:<dataType>:" followed by the SHA-256 of a key text built from the
// content, as 64 lower-case hexadecimal digits; the same content always gives the
// same id. Dates, data types and units enter the key verbatim (no trimming, case
// folding or validation); numbers enter it as bit patterns, never rounded.
namespace AggregateIdentity {

// The 64-bit IEEE 754 pattern of `value` as exactly 16 lower-case hexadecimal
// digits: 1.0 is "3ff0000000000000", -0.0 is "8000000000000000".
std::string bitPatternText(double value);

// "date|dataType|value bits|unit", then "|sampleCount:<decimal>", "|quality:<bits>"
// and "|replaces:<id>" for each one present, in that order.
std::string dailyValueKey(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId);

// "date|dataType|deleted", then "|replaces:<id>" when present.
std::string deletionKey(std::string_view date, std::string_view dataType,
                        std::optional<std::string_view> replacesUpstreamRecordId);

// "daily:<date>:<dataType>:" and the digest of the daily value key.
std::string dailyIdentity(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId);

// "daily-delete:<date>:<dataType>:" and the digest of the deletion key.
std::string dailyDeletionIdentity(std::string_view date, std::string_view dataType,
                                  std::optional<std::string_view> replacesUpstreamRecordId);

}  // namespace AggregateIdentity
}  // namespace aldercore
