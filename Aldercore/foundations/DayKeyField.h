#pragma once

#include "Aldercore/json/JSONFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace aldercore {

// The coding of a record's field that holds a day key ("yyyy-MM-dd", DateKey.h), named
// as the field's third argument: field("date", &Reading::date, kDayKey). It reads and
// writes exactly as a text field of the same member does, checking nothing of the text:
// a std::string member is always written and its key required, a std::optional one
// (kOptionalDayKey) is left out when absent and reads as absent when missing or null.
// Schemas show the day key's pattern, help texts "day key".
template <class Member>
struct DayKeyField {
  static_assert(std::is_same_v<Member, std::string> ||
                    std::is_same_v<Member, std::optional<std::string>>,
                "a day key is held as std::string or std::optional<std::string>");

  static void encode(KeyedEncodingContainer& container, std::string_view key, const Member& value);
  static Member decode(const KeyedDecodingContainer& container, std::string_view key);

  static constexpr bool required = std::is_same_v<Member, std::string>;
  static void schema(JSONSchemaContext& context);
  static std::string schemaText();
};

extern template struct DayKeyField<std::string>;
extern template struct DayKeyField<std::optional<std::string>>;

inline constexpr DayKeyField<std::string> kDayKey{};
inline constexpr DayKeyField<std::optional<std::string>> kOptionalDayKey{};

}  // namespace aldercore
