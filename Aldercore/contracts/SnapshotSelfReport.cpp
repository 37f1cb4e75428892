#include "Aldercore/contracts/SnapshotSelfReport.h"

#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/json/Int64Range.h"
#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

#include <cmath>

namespace aldercore {

void SnapshotSelfReport::ConfidenceCoding::encode(KeyedEncodingContainer& container,
                                                  std::string_view key,
                                                  const std::optional<std::int64_t>& value) {
  container.encodeIfPresent(key, value);
}

std::optional<std::int64_t> SnapshotSelfReport::ConfidenceCoding::decode(
    const KeyedDecodingContainer& container, std::string_view key) {
  // A whole number that 64 bits hold reads exactly; any other number is rounded.
  if (auto exact = container.decodeIfReadable<std::int64_t>(key)) return exact;
  const auto number = container.decodeIfReadable<double>(key);
  if (!number) return std::nullopt;
  const double rounded = std::round(*number);  // halves away from zero
  // -2^63 is in range (texts just below it round to it); 2^63 is not. NaN fails too.
  if (!(rounded >= -kTwoToThe63 && rounded < kTwoToThe63)) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

void SnapshotSelfReport::ObservedAtCoding::encode(KeyedEncodingContainer& container,
                                                  std::string_view key,
                                                  const std::optional<Instant>& value) {
  container.encodeIfPresent(key, value);
}

std::optional<Instant> SnapshotSelfReport::ObservedAtCoding::decode(
    const KeyedDecodingContainer& container, std::string_view key) {
  const auto text = container.decodeIfReadable<std::string>(key);
  if (!text) return std::nullopt;
  return ISO8601::parseInstant(*text);
}

void SnapshotSelfReport::ConfidenceCoding::schema(JSONSchemaContext& context) {
  context.member("description", "a percent; a fraction is rounded, another value reads as absent");
  context.lenient([&] { context.member("type", "number"); });
}

void SnapshotSelfReport::ObservedAtCoding::schema(JSONSchemaContext& context) {
  context.member("description",
                 "an ISO 8601 instant, with or without fractional seconds; another value reads "
                 "as absent");
  context.lenient([&] { writeInstantTextSchema(context); });
}

}  // namespace aldercore
