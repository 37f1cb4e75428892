#include "Aldercore/foundations/DayKeyField.h"

#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

namespace aldercore {

template <class Member>
void DayKeyField<Member>::encode(KeyedEncodingContainer& container, std::string_view key,
                                 const Member& value) {
  if constexpr (required) {
    container.encode(key, value);
  } else {
    container.encodeIfPresent(key, value);
  }
}

template <class Member>
Member DayKeyField<Member>::decode(const KeyedDecodingContainer& container, std::string_view key) {
  if constexpr (required) {
    return container.decode<std::string>(key);
  } else {
    return container.decodeIfPresent<std::string>(key);
  }
}

template <class Member>
void DayKeyField<Member>::schema(JSONSchemaContext& context) {
  const auto dayKey = [&] {
    context.member("type", "string");
    context.member("pattern", "^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    context.member("description", "a day key, yyyy-MM-dd");
  };
  if constexpr (required) {
    dayKey();
  } else {
    context.nullable(dayKey);
  }
}

template <class Member>
std::string DayKeyField<Member>::schemaText() {
  return required ? "day key \"yyyy-MM-dd\"" : "day key \"yyyy-MM-dd\" or null";
}

template struct DayKeyField<std::string>;
template struct DayKeyField<std::optional<std::string>>;

}  // namespace aldercore
