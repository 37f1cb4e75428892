#include "Aldercore/contracts/SnapshotSelfReport.h"

#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/JSONCoding.h"

#include <cmath>
#include <limits>

namespace aldercore {
namespace {

// The value under `key`, or nothing when the key is missing or null.
const Json* presentValue(const KeyedDecodingContainer& container, std::string_view key) {
  const auto found = container.object().find(key);
  if (found == container.object().end() || found->is_null()) return nullptr;
  return &*found;
}

// 2^63 as a double: the first value above the signed 64-bit range. A double of
// exactly -2^63 is what texts just below the range round to, so the range is open
// at both ends, as for integers read strictly.
constexpr double kTwoToThe63 = 9223372036854775808.0;

}  // namespace

void SnapshotSelfReport::ConfidenceCoding::encode(KeyedEncodingContainer& container,
                                                  std::string_view key,
                                                  const std::optional<std::int64_t>& value) {
  container.encodeIfPresent(key, value);
}

std::optional<std::int64_t> SnapshotSelfReport::ConfidenceCoding::decode(
    const KeyedDecodingContainer& container, std::string_view key) {
  const Json* value = presentValue(container, key);
  if (value == nullptr) return std::nullopt;
  if (value->is_number_unsigned()) {
    const auto number = value->get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
  }
  if (value->is_number_integer()) return value->get<std::int64_t>();
  if (!value->is_number_float()) return std::nullopt;
  const double rounded = std::round(value->get<double>());  // halves away from zero
  if (!(rounded > -kTwoToThe63 && rounded < kTwoToThe63)) return std::nullopt;  // NaN too
  return static_cast<std::int64_t>(rounded);
}

void SnapshotSelfReport::ObservedAtCoding::encode(KeyedEncodingContainer& container,
                                                  std::string_view key,
                                                  const std::optional<Instant>& value) {
  container.encodeIfPresent(key, value);
}

std::optional<Instant> SnapshotSelfReport::ObservedAtCoding::decode(
    const KeyedDecodingContainer& container, std::string_view key) {
  const Json* value = presentValue(container, key);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  const auto instant = ISO8601::parseInstant(value->get_ref<const std::string&>());
  // "0001-01-01T00:00:00+01:00" reads, but lies before the first year the text can
  // name in UTC: a report holding it could never be written back.
  if (!instant || !ISO8601::format(*instant)) return std::nullopt;
  return instant;
}

}  // namespace aldercore
