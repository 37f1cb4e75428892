#pragma once

// JSON Schema (draft 2020-12) and a plain-text field list of a coded type, derived
// from the fields it declares (JSONFields.h) and the RawValues of its enumerations,
// so that neither can drift from what the decoder reads. A record's schema lists its
// keys in declared order; a key is required when its member is, an optional or
// defaulted key may also be null, and a tolerant key accepts any value (one of
// another form reads as absent). Unknown keys are allowed, since decoders ignore
// them, except in a closed top-level object. Every byte of a schema comes from the
// structure calls of a JSONTextWriter, the documents' own writer, so that a schema is
// well-formed JSON whatever a coding writes into it.
//
// A coding of its own offers its schema beside it, so that the two cannot drift
// either: a JSONCoding<T> or JSONText<T> specialisation, a record that writes its
// coding by hand, and a field's own coding declare
//   static void schema(JSONSchemaContext&);  // writes the members of its schema object
//   static std::string schemaText();         // "number or null", plain text for help
// and a field's own coding also `static constexpr bool required` (is its key needed;
// the schema of a key that is not says itself whether null is allowed). `schema`
// writes into the schema object that is already open, through the context:
//   context.member("type", "string");                        // a text member
//   context.object("items", [&] { context.schemaOf<T>(); }); // a member that is a schema
//   context.nullable([&] { context.schemaOf<T>(); });        // that schema, or null
//   context.lenient([&] { context.schemaOf<T>(); });         // that schema, or any value
// and anything else through context.writer(). A record that should appear once
// under "$defs" and be named in help texts declares
// `static constexpr std::string_view schemaName` beside its fields.

#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/RawValueEnum.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace aldercore {

class JSONSchemaContext;

namespace json_schema_detail {
template <class T>
void writeSchema(JSONSchemaContext& context);
}  // namespace json_schema_detail

// What one schema document collects while it is written: the writer of the schema
// object that is open, the named records for "$defs" (each written once, by a writer
// of its own, and placed at the end) and, for help texts, every enumeration reached
// with its values.
class JSONSchemaContext {
public:
  explicit JSONSchemaContext(JSONTextWriter& writer) : m_writer(&writer) {}

  // The writer of the schema object that is open, for members the helpers do not cover.
  JSONTextWriter& writer() { return *m_writer; }

  // "key":"text".
  void member(std::string_view key, std::string_view text) {
    m_writer->writeKey(key);
    m_writer->writeString(text);
  }
  // "key":{...}, a schema whose members `members()` writes.
  template <class Members>
  void object(std::string_view key, Members members) {
    m_writer->writeKey(key);
    m_writer->beginObject();
    members();
    m_writer->endObject();
  }
  // "anyOf":[{...},{"type":"null"}]: the schema `members()` writes, or null.
  template <class Members>
  void nullable(Members members) {
    anyOf(members);
    m_writer->beginObject();
    member("type", "null");
    m_writer->endObject();
    m_writer->endArray();
  }
  // "anyOf":[{...},true]: the schema `members()` writes, though any value is accepted.
  template <class Members>
  void lenient(Members members) {
    anyOf(members);
    m_writer->writeBool(true);
    m_writer->endArray();
  }
  // The members of T's schema, as the engine derives it or T's coding offers it.
  template <class T>
  void schemaOf() {
    json_schema_detail::writeSchema<T>(*this);
  }

  // "$ref" to the definition of `name`, which `members()` writes beside its title the
  // first time only, so that a record that refers to itself cannot recurse without end.
  template <class Members>
  void reference(std::string_view name, Members members) {
    if (m_defined.emplace(name).second) {
      const std::size_t index = m_definitions.size();
      m_definitions.emplace_back(std::string(name), std::string());
      std::string definition;
      JSONTextWriter own(definition);
      {
        // The outer writer comes back however `members` ends.
        struct Restore {
          JSONTextWriter*& current;
          JSONTextWriter* outer;
          ~Restore() { current = outer; }
        } restore{m_writer, std::exchange(m_writer, &own)};
        own.beginObject();
        member("title", name);
        members();
        own.endObject();
      }
      m_definitions[index].second = std::move(definition);
    }
    member("$ref", "#/$defs/" + std::string(name));
  }
  // The "$defs" member, or nothing when no record was named.
  void writeDefinitions() {
    if (m_definitions.empty()) return;
    m_writer->writeKey("$defs");
    m_writer->beginObject();
    for (const auto& [name, definition] : m_definitions) {
      m_writer->writeKey(name);
      m_writer->writeJSON(definition);
    }
    m_writer->endObject();
  }

  void addEnumeration(std::string_view name, std::string values) {
    if (m_enumerated.emplace(name).second) {
      m_enumerations.emplace_back(std::string(name), std::move(values));
    }
  }
  // {name, "\"a\", \"b\""} for every enumeration, in the order they were reached.
  const std::vector<std::pair<std::string, std::string>>& enumerations() const {
    return m_enumerations;
  }

private:
  template <class Members>
  void anyOf(Members members) {
    m_writer->writeKey("anyOf");
    m_writer->beginArray();
    m_writer->beginObject();
    members();
    m_writer->endObject();
  }

  JSONTextWriter* m_writer;
  std::set<std::string, std::less<>> m_defined;
  std::vector<std::pair<std::string, std::string>> m_definitions;  // name, schema text
  std::set<std::string, std::less<>> m_enumerated;
  std::vector<std::pair<std::string, std::string>> m_enumerations;
};

namespace json_schema_detail {

template <class Coding>
concept OffersSchema = requires(JSONSchemaContext& context) {
  { Coding::schema(context) } -> std::same_as<void>;
  { Coding::schemaText() } -> std::convertible_to<std::string>;
};
// Where T's own schema is: its JSONCoding, its JSONText, or the record itself when it
// writes its coding by hand; void when the schema follows from T's kind.
template <class T>
using OwnSchema =
    std::conditional_t<OffersSchema<JSONCoding<T>>, JSONCoding<T>,
                       std::conditional_t<OffersSchema<JSONText<T>>, JSONText<T>,
                                          std::conditional_t<OffersSchema<T>, T, void>>>;
template <class T>
concept HasOwnSchema = !std::is_void_v<OwnSchema<T>>;
template <class T>
concept Named = requires {
  { T::schemaName } -> std::convertible_to<std::string_view>;
};
using json_detail::isOptional;
using json_detail::isTextMap;
using json_detail::isVector;
using json_detail::Unwrapped;

// The raw values for help texts, each as a JSON string: "\"a\", \"b\"".
template <RawValueEnum E>
std::string rawValueList() {
  std::string list;
  for (const auto& [value, raw] : RawValues<E>::cases) {
    if (!list.empty()) list += ", ";
    JSONTextWriter(list).writeString(raw);
  }
  return list;
}

template <class Field>
constexpr bool declaresOwnCoding() {
  using Coding = typename Field::CodingType;
  return !std::is_same_v<Coding, InferredField> && !json_detail::isPresenceMarker<Coding>;
}

// Whether the field's key is required.
template <class Field>
constexpr bool isRequired() {
  using Coding = typename Field::CodingType;
  if constexpr (declaresOwnCoding<Field>()) {
    return Coding::required;
  } else {
    return !std::is_same_v<Coding, TolerantField> && !std::is_same_v<Coding, DefaultedField> &&
           !isOptional<typename Field::MemberType>;
  }
}

// The members of the field's schema.
template <class Field>
void writeFieldSchema(const Field&, JSONSchemaContext& context) {
  using Coding = typename Field::CodingType;
  if constexpr (declaresOwnCoding<Field>()) {
    static_assert(OffersSchema<Coding>,
                  "a field's own coding offers its schema beside encode and decode: "
                  "static constexpr bool required, static void schema(JSONSchemaContext&), "
                  "static std::string schemaText()");
    Coding::schema(context);
  } else {
    using Value = typename Unwrapped<typename Field::MemberType>::type;
    const auto value = [&] { writeSchema<Value>(context); };
    if constexpr (std::is_same_v<Coding, TolerantField>) {
      context.member("description", "read leniently: a value of another form reads as absent");
      context.lenient(value);
    } else if constexpr (isRequired<Field>()) {
      value();
    } else {
      context.nullable(value);
    }
  }
}

// A short description for help texts ("list of SleepSession", "number").
template <class T>
std::string textOf() {
  if constexpr (Named<T>) {
    return std::string(T::schemaName);
  } else if constexpr (HasOwnSchema<T>) {
    return OwnSchema<T>::schemaText();
  } else if constexpr (std::is_same_v<T, bool>) {
    return "true or false";
  } else if constexpr (std::is_integral_v<T>) {
    return "integer";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "number";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "text";
  } else if constexpr (RawValueEnum<T>) {
    return std::string(RawValues<T>::typeName);
  } else if constexpr (isOptional<T>) {
    return textOf<typename T::value_type>() + " or null";
  } else if constexpr (isVector<T>) {
    return "list of " + textOf<typename T::value_type>();
  } else if constexpr (isTextMap<T>) {
    return "object of " + textOf<typename T::mapped_type>();
  } else if constexpr (TextCodedValue<T>) {
    return std::string(JSONText<T>::typeName) + " text";
  } else {
    return "object";
  }
}

// The field's line in a field list, after its key.
template <class Field>
std::string fieldText(const Field&) {
  using Coding = typename Field::CodingType;
  if constexpr (declaresOwnCoding<Field>()) {
    return Coding::schemaText() + (Coding::required ? ", required" : ", optional");
  } else {
    const std::string value = textOf<typename Unwrapped<typename Field::MemberType>::type>();
    if constexpr (std::is_same_v<Coding, TolerantField>) {
      return value + ", optional (another value reads as absent)";
    } else if constexpr (std::is_same_v<Coding, DefaultedField>) {
      return value + ", optional (absent keeps the default)";
    } else if constexpr (isOptional<typename Field::MemberType>) {
      return value + " or null, optional";
    } else {
      return value + ", required";
    }
  }
}

template <DeclaresFields T>
void writeObjectSchema(JSONSchemaContext& context, bool closed) {
  JSONTextWriter& writer = context.writer();
  context.member("type", "object");
  writer.writeKey("properties");
  writer.beginObject();
  std::apply(
      [&](const auto&... field) {
        (context.object(field.key, [&] { writeFieldSchema(field, context); }), ...);
      },
      T::codingFields);
  writer.endObject();
  writer.writeKey("required");
  writer.beginArray();
  std::apply(
      [&](const auto&... field) {
        ((isRequired<std::decay_t<decltype(field)>>() ? writer.writeString(field.key) : void()),
         ...);
      },
      T::codingFields);
  writer.endArray();
  if (closed) {
    writer.writeKey("additionalProperties");
    writer.writeBool(false);
  }
}

template <class T>
void writeSchema(JSONSchemaContext& context) {
  if constexpr (HasOwnSchema<T>) {
    if constexpr (Named<T>) {
      context.reference(T::schemaName, [&] { OwnSchema<T>::schema(context); });
    } else {
      OwnSchema<T>::schema(context);
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    context.member("type", "boolean");
  } else if constexpr (std::is_integral_v<T>) {
    context.member("type", "integer");
    if constexpr (sizeof(T) < sizeof(std::int64_t)) {
      context.writer().writeKey("minimum");
      context.writer().writeInteger(static_cast<std::int64_t>(std::numeric_limits<T>::min()));
      context.writer().writeKey("maximum");
      context.writer().writeInteger(static_cast<std::int64_t>(std::numeric_limits<T>::max()));
    }
  } else if constexpr (std::is_floating_point_v<T>) {
    context.member("type", "number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    context.member("type", "string");
  } else if constexpr (RawValueEnum<T>) {
    context.addEnumeration(RawValues<T>::typeName, rawValueList<T>());
    context.member("type", "string");
    context.member("title", RawValues<T>::typeName);
    context.writer().writeKey("enum");
    context.writer().beginArray();
    for (const auto& [value, raw] : RawValues<T>::cases) context.writer().writeString(raw);
    context.writer().endArray();
  } else if constexpr (isOptional<T>) {
    context.nullable([&] { writeSchema<typename T::value_type>(context); });
  } else if constexpr (isVector<T>) {
    context.member("type", "array");
    context.object("items", [&] { writeSchema<typename T::value_type>(context); });
  } else if constexpr (isTextMap<T>) {
    context.member("type", "object");
    context.object("additionalProperties", [&] { writeSchema<typename T::mapped_type>(context); });
  } else if constexpr (TextCodedValue<T>) {
    context.member("type", "string");
    context.member("title", JSONText<T>::typeName);
  } else if constexpr (DeclaresFields<T>) {
    if constexpr (Named<T>) {
      context.reference(T::schemaName, [&] { writeObjectSchema<T>(context, false); });
    } else {
      writeObjectSchema<T>(context, false);
    }
  } else {
    static_assert(DeclaresFields<T>,
                  "a type with a coding of its own offers its schema beside it (static void "
                  "schema(JSONSchemaContext&), static std::string schemaText())");
  }
}

}  // namespace json_schema_detail

// The schema document titled `title` whose root schema's members `root(context)`
// writes; the named records it reached follow under "$defs".
template <class Root>
std::string jsonSchemaDocument(std::string_view title, Root root) {
  std::string text;
  JSONTextWriter writer(text);
  JSONSchemaContext context(writer);
  writer.beginObject();
  context.member("$schema", "https://json-schema.org/draft/2020-12/schema");
  context.member("title", title);
  root(context);
  context.writeDefinitions();
  writer.endObject();
  return text;
}

// The schema document of `T`, titled `title`. Named records inside it are under
// "$defs", the root itself inline.
template <class T>
std::string jsonSchema(std::string_view title) {
  return jsonSchemaDocument(title, [](JSONSchemaContext& context) {
    if constexpr (DeclaresFields<T> && !json_schema_detail::HasOwnSchema<T>) {
      json_schema_detail::writeObjectSchema<T>(context, false);
    } else {
      context.schemaOf<T>();
    }
  });
}

// The schema of a document that is one of the declared records `Forms`, each an
// object that takes no keys beyond its declared ones (a command's arguments).
template <DeclaresFields... Forms>
std::string closedJSONSchema(std::string_view title) {
  return jsonSchemaDocument(title, [](JSONSchemaContext& context) {
    if constexpr (sizeof...(Forms) == 1) {
      json_schema_detail::writeObjectSchema<Forms...>(context, true);
    } else {
      JSONTextWriter& writer = context.writer();
      writer.writeKey("anyOf");
      writer.beginArray();
      ((writer.beginObject(), json_schema_detail::writeObjectSchema<Forms>(context, true),
        writer.endObject()),
       ...);
      writer.endArray();
    }
  });
}

// One line per declared field of `T` ("  \"days\"  list of DailyMetrics, required"),
// then the valid values of every enumeration the record reaches, nested or not.
template <DeclaresFields T>
std::string jsonFieldList() {
  // T's schema, written only to reach every enumeration in the order its fields do.
  std::string schema;
  JSONTextWriter writer(schema);
  JSONSchemaContext context(writer);
  writer.beginObject();
  json_schema_detail::writeObjectSchema<T>(context, false);
  writer.endObject();

  std::string lines;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              std::string key;
              JSONTextWriter(key).writeString(field.key);
              key.resize(std::max<std::size_t>(key.size() + 2, 22), ' ');
              lines += "  " + key + json_schema_detail::fieldText(field) + "\n";
            }(),
            ...);
      },
      T::codingFields);
  // Each enumeration's values wrapped at 80 columns, continued under its name.
  for (const auto& [name, values] : context.enumerations()) {
    std::string line = "  " + name + ":";
    const std::size_t indent = line.size();
    for (std::size_t begin = 0; begin < values.size();) {
      const std::size_t comma = values.find(", ", begin);
      const std::size_t end = comma == std::string::npos ? values.size() : comma + 1;
      const std::string_view value(values.data() + begin, end - begin);
      if (line.size() > indent && line.size() + 1 + value.size() > 80) {
        lines += line + "\n";
        line = std::string(indent, ' ');
      }
      line += ' ';
      line += value;
      begin = end == values.size() ? end : end + 1;
    }
    lines += line + "\n";
  }
  return lines;
}

}  // namespace aldercore
