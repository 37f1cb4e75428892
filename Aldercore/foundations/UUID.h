#pragma once

#include "Aldercore/json/JSONFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// A 128-bit universally unique identifier. Read from the 36-character text form
// (8-4-4-4-12 hexadecimal digits, either case); written in upper case, as the
// platform writes it. Travels in JSON as that text.
class UUID {
public:
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr explicit UUID(const Bytes& bytes) : m_bytes(bytes) {}

  // Nothing unless `text` is exactly the 36-character form.
  static std::optional<UUID> fromString(std::string_view text);

  std::string uuidString() const;
  const Bytes& bytes() const { return m_bytes; }

  auto operator<=>(const UUID&) const = default;

private:
  Bytes m_bytes;
};

template <>
struct JSONText<UUID> {
  static constexpr std::string_view typeName = "UUID";
  static std::string format(const UUID& value) { return value.uuidString(); }
  static std::optional<UUID> parse(std::string_view text) { return UUID::fromString(text); }
  static void schema(JSONSchemaContext& context);
  static std::string schemaText() { return "UUID text"; }
};

}  // namespace aldercore
