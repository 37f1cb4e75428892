#include "Aldercore/contracts/AggregateIdentity.h"

#include "Aldercore/contracts/SHA256.h"

#include <bit>
#include <charconv>

namespace aldercore::AggregateIdentity {
namespace {

constexpr std::string_view kSeparator = "|";

void appendBitPattern(std::string& out, double value) {
  constexpr char kDigits[] = "0123456789abcdef";
  const auto bits = std::bit_cast<std::uint64_t>(value);
  char text[16];
  for (int i = 0; i < 16; ++i) text[i] = kDigits[(bits >> (60 - 4 * i)) & 0x0F];
  out.append(text, sizeof text);
}

void appendDecimal(std::string& out, std::int64_t value) {
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

void appendDailyValueKey(std::string& out, std::string_view date, std::string_view dataType,
                         double value, std::string_view unit,
                         std::optional<std::int64_t> sampleCount, std::optional<double> quality,
                         std::optional<std::string_view> replaces) {
  out.append(date).append(kSeparator).append(dataType).append(kSeparator);
  appendBitPattern(out, value);
  out.append(kSeparator).append(unit);
  if (sampleCount) {
    out.append("|sampleCount:");
    appendDecimal(out, *sampleCount);
  }
  if (quality) {
    out.append("|quality:");
    appendBitPattern(out, *quality);
  }
  if (replaces) out.append("|replaces:").append(*replaces);
}

void appendDeletionKey(std::string& out, std::string_view date, std::string_view dataType,
                       std::optional<std::string_view> replaces) {
  out.append(date).append(kSeparator).append(dataType).append("|deleted");
  if (replaces) out.append("|replaces:").append(*replaces);
}

}  // namespace

std::string bitPatternText(double value) {
  std::string text;
  appendBitPattern(text, value);
  return text;
}

std::string dailyValueKey(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId) {
  std::string key;
  appendDailyValueKey(key, date, dataType, value, unit, sampleCount, quality,
                      replacesUpstreamRecordId);
  return key;
}

std::string deletionKey(std::string_view date, std::string_view dataType,
                        std::optional<std::string_view> replacesUpstreamRecordId) {
  std::string key;
  appendDeletionKey(key, date, dataType, replacesUpstreamRecordId);
  return key;
}

std::string dailyIdentity(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId) {
  std::string key;
  appendDailyValueKey(key, date, dataType, value, unit, sampleCount, quality,
                      replacesUpstreamRecordId);
  std::string id;
  id.reserve(6 + date.size() + dataType.size() + 3 + 64);
  id.append("daily:").append(date).append(":").append(dataType).append(":");
  SHA256::appendHexDigest(id, key);
  return id;
}

std::string dailyDeletionIdentity(std::string_view date, std::string_view dataType,
                                  std::optional<std::string_view> replacesUpstreamRecordId) {
  std::string key;
  appendDeletionKey(key, date, dataType, replacesUpstreamRecordId);
  std::string id;
  id.reserve(13 + date.size() + dataType.size() + 3 + 64);
  id.append("daily-delete:").append(date).append(":").append(dataType).append(":");
  SHA256::appendHexDigest(id, key);
  return id;
}

}  // namespace aldercore::AggregateIdentity
