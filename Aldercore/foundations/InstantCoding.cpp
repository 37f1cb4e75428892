#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

#include <string>

namespace aldercore {

void JSONCoding<Instant>::write(Instant value, JSONTextWriter& writer, const JSONEncoder& encoder,
                                const CodingPath& path) {
  switch (encoder.dateStrategy()) {
    case DateCodingStrategy::secondsSinceReferenceDate:
      json_detail::requireFinite(value.secondsSinceReferenceDate, path);
      writer.writeDouble(value.secondsSinceReferenceDate);
      return;
    case DateCodingStrategy::iso8601:
      if (auto text = ISO8601::format(value)) {
        writer.writeString(*text);
        return;
      }
      throw EncodingError(path.render(), "the instant has no ISO 8601 form");
  }
  throw EncodingError(path.render(), "unknown date strategy");
}

Instant JSONCoding<Instant>::decode(const JSONValue& value, const JSONDecoder& decoder,
                                    const CodingPath& path) {
  switch (decoder.dateStrategy()) {
    case DateCodingStrategy::secondsSinceReferenceDate:
      return Instant::fromSecondsSinceReferenceDate(json_detail::doubleValue(value, path));
    case DateCodingStrategy::iso8601: {
      if (value.kind() != JSONValue::Kind::string) {
        json_detail::throwTypeMismatch(value, path, "a string");
      }
      const std::string text = value.string();
      if (auto instant = ISO8601::parse(text)) return *instant;
      json_detail::throwDataCorrupted(
          path,
          "expected an ISO 8601 date-time such as \"2026-03-01T08:15:00Z\" (whole seconds, "
          "\"Z\" or an offset such as \"+01:00\") but found \"" +
              text + "\"");
    }
  }
  json_detail::throwDataCorrupted(path, "unknown date strategy");
}

void writeInstantTextSchema(JSONSchemaContext& context) {
  context.member("type", "string");
  context.member("format", "date-time");
  context.member("pattern",
                 "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}([.][0-9]+)?"
                 "(Z|[+-][0-9]{2}:[0-9]{2})$");
}

void JSONCoding<Instant>::schema(JSONSchemaContext& context) {
  writeInstantTextSchema(context);
  context.member("description",
                 "an ISO 8601 instant such as 2024-01-15T06:00:00Z or 2024-01-15T07:00:00+01:00");
}

std::string JSONCoding<Instant>::schemaText() { return "ISO 8601 instant"; }

}  // namespace aldercore
