#include "Aldercore/foundations/DailyMetrics.h"

#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

namespace aldercore {

void DailyMetrics::HrvCoding::encode(KeyedEncodingContainer& container, std::string_view key,
                                     const HrvInput& value) {
  switch (value.kind()) {
    case HrvInput::Kind::measured:
      container.encode(key, *value.measuredValue());
      break;
    case HrvInput::Kind::missing:
      container.encodeNull(key);
      break;
    case HrvInput::Kind::notProvided:
      break;
  }
}

HrvInput DailyMetrics::HrvCoding::decode(const KeyedDecodingContainer& container,
                                         std::string_view key) {
  if (!container.contains(key)) return HrvInput::notProvided();
  if (container.isNull(key)) return HrvInput::missing();
  return HrvInput::measured(container.decode<double>(key));
}

void DailyMetrics::HrvCoding::schema(JSONSchemaContext& context) {
  context.nullable([&] { context.member("type", "number"); });
  context.member("description", "a number (measured), null (missing) or no key (not provided)");
}

}  // namespace aldercore
