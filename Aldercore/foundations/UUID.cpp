#include "Aldercore/foundations/UUID.h"

#include "Aldercore/json/JSONSchema.h"

namespace aldercore {
namespace {

constexpr std::array<std::size_t, 4> kHyphenPositions = {8, 13, 18, 23};

std::optional<std::uint8_t> hexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace

std::optional<UUID> UUID::fromString(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphenHere = i == kHyphenPositions[0] || i == kHyphenPositions[1] ||
                            i == kHyphenPositions[2] || i == kHyphenPositions[3];
    if (hyphenHere) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const auto value = hexValue(text[i]);
    if (!value) return std::nullopt;
    bytes[nibble / 2] =
        static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? *value << 4 : *value));
    ++nibble;
  }
  return UUID(bytes);
}

std::string UUID::uuidString() const {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < m_bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[m_bytes[i] >> 4];
    text += kDigits[m_bytes[i] & 0x0F];
  }
  return text;
}

void JSONText<UUID>::schema(JSONSchemaContext& context) {
  context.member("type", "string");
  context.member("title", "UUID");
  context.member("format", "uuid");
}

}  // namespace aldercore
