#pragma once

// The kit's JSON conventions, over nlohmann::ordered_json:
// - records write their fields in declared order; optional fields are omitted
//   when absent and read as absent when missing or null;
// - enumerations travel as their raw-value strings, and an unknown raw value
//   fails with a data-corrupted error naming the value;
// - types are strict: a boolean is not a number, a string is not a number, an
//   integer takes only a number with an exact integral value inside its range;
// - instants follow the coder's date strategy;
// - text that is not well-formed UTF-8 fails to encode (EncodingError);
// - JSONEncoder::encode writes text straight from the values (JSONTextWriter), the
//   same text as encodeToJSON(value).dump() without building the document first.
// A record takes part by declaring its fields once (`codingFields`, see
// JSONFields.h), from which both directions are derived here; a record whose rules
// do not fit declared fields writes both directions by hand instead:
//   void encode(KeyedEncodingContainer&) const;
//   static T decode(const KeyedDecodingContainer&);
// Any other type can specialise JSONCoding<T>.

#include "Aldercore/foundations/CodingPath.h"
#include "Aldercore/foundations/DecodingError.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/foundations/JSONFields.h"
#include "Aldercore/foundations/JSONTextWriter.h"
#include "Aldercore/foundations/RawValueEnum.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace aldercore {

using Json = nlohmann::ordered_json;

enum class DateCodingStrategy {
  // A JSON number of seconds since 2001-01-01 00:00:00 UTC (the platform's default).
  secondsSinceReferenceDate,
  // Internet date-time text in UTC without fractional seconds, "2026-03-01T08:15:00Z";
  // read with "Z" or a numeric offset.
  iso8601,
};

class JSONEncoder;
class JSONDecoder;

// How one C++ type maps to one JSON value. `encode` may throw EncodingError and
// `decode` throws DecodingError; both receive the path of the value. A coding may
// also declare
//   static void write(const T&, JSONTextWriter&, const JSONEncoder&, const CodingPath&);
// which writes the text of exactly the value `encode` returns; a coding without it
// is written through `encode`.
template <class T>
struct JSONCoding;

class KeyedEncodingContainer;
class KeyedDecodingContainer;

template <class T>
concept KeyedRecord = requires(const T& value, KeyedEncodingContainer& out,
                               const KeyedDecodingContainer& in) {
  { value.encode(out) } -> std::same_as<void>;
  { T::decode(in) } -> std::same_as<T>;
};

// A record that declares its fields (JSONFields.h) and writes no coding by hand.
template <class T>
concept DeclaresFields = requires {
  T::codingFields;
};
template <class T>
concept DeclaredRecord = DeclaresFields<T> && !KeyedRecord<T>;

namespace json_detail {

// The text of `value` as JSONCoding<V> encodes it.
template <class V>
void writeValue(const V& value, JSONTextWriter& writer, const JSONEncoder& encoder,
                const CodingPath& path);

}  // namespace json_detail

// Writes one JSON object, field by field, in call order: into a document, or as
// text for one field's own coding, which may then write only that field's key, once.
class KeyedEncodingContainer {
public:
  KeyedEncodingContainer(Json& object, const JSONEncoder& encoder, const CodingPath& path)
      : m_object(&object), m_encoder(encoder), m_path(path) {}
  KeyedEncodingContainer(JSONTextWriter& writer, std::string_view fieldKey,
                         const JSONEncoder& encoder, const CodingPath& path)
      : m_writer(&writer), m_fieldKey(fieldKey), m_encoder(encoder), m_path(path) {}

  template <class V>
  void encode(std::string_view key, const V& value);
  // Writes the key only when the value is present.
  template <class V>
  void encodeIfPresent(std::string_view key, const std::optional<V>& value) {
    if (value) encode(key, *value);
  }
  // Writes the key with an explicit null.
  void encodeNull(std::string_view key) {
    if (m_object != nullptr) {
      put(key, nullptr);
    } else {
      writeKey(key);
      m_writer->writeNull();
    }
  }

  const JSONEncoder& encoder() const { return m_encoder; }

private:
  // A key replaces an earlier value of the same key and otherwise goes last.
  void put(std::string_view key, Json&& value) {
    auto& members = m_object->get_ref<Json::object_t&>();
    for (auto& member : members) {
      if (member.first == key) {
        member.second = std::move(value);
        return;
      }
    }
    members.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::move(value)));
  }

  // Text once written cannot be replaced, so text takes the field's own key only.
  void writeKey(std::string_view key) {
    if (key != m_fieldKey || m_wroteFieldKey) {
      throw std::logic_error("a field's coding wrote the key \"" + std::string(key) +
                             "\"; it may write only its own key \"" + std::string(m_fieldKey) +
                             "\", once");
    }
    m_wroteFieldKey = true;
    m_writer->writeKey(key);
  }

  Json* m_object = nullptr;
  JSONTextWriter* m_writer = nullptr;
  std::string_view m_fieldKey;
  bool m_wroteFieldKey = false;
  const JSONEncoder& m_encoder;
  const CodingPath& m_path;
};

// Reads one JSON object. Keys are looked up by name, so their order in the text
// carries no meaning.
class KeyedDecodingContainer {
public:
  KeyedDecodingContainer(const Json& object, const JSONDecoder& decoder, const CodingPath& path)
      : m_object(object), m_decoder(decoder), m_path(path) {}

  // Fails with keyNotFound when the key is missing and valueNotFound when it is null.
  template <class V>
  V decode(std::string_view key) const;
  // Absent when the key is missing or null; a present value of the wrong type still fails.
  template <class V>
  std::optional<V> decodeIfPresent(std::string_view key) const;

  bool contains(std::string_view key) const { return m_object.contains(key); }
  // True when the key is present with an explicit null.
  bool isNull(std::string_view key) const {
    const auto found = m_object.find(key);
    return found != m_object.end() && found->is_null();
  }

  const Json& object() const { return m_object; }
  const CodingPath& path() const { return m_path; }
  const JSONDecoder& decoder() const { return m_decoder; }

private:
  const Json& m_object;
  const JSONDecoder& m_decoder;
  const CodingPath& m_path;
};

class JSONEncoder {
public:
  explicit JSONEncoder(
      DateCodingStrategy dateStrategy = DateCodingStrategy::secondsSinceReferenceDate)
      : m_dateStrategy(dateStrategy) {}

  DateCodingStrategy dateStrategy() const { return m_dateStrategy; }

  // Compact JSON text (no pretty printing, no key sorting). Throws EncodingError
  // for values JSON cannot hold.
  template <class T>
  std::string encode(const T& value) const {
    std::string text;
    JSONTextWriter writer(text);
    const CodingPath root;
    json_detail::writeValue(value, writer, *this, root);
    return text;
  }
  template <class T>
  Json encodeToJSON(const T& value) const {
    const CodingPath root;
    return JSONCoding<T>::encode(value, *this, root);
  }

private:
  DateCodingStrategy m_dateStrategy;
};

class JSONDecoder {
public:
  explicit JSONDecoder(
      DateCodingStrategy dateStrategy = DateCodingStrategy::secondsSinceReferenceDate)
      : m_dateStrategy(dateStrategy) {}

  DateCodingStrategy dateStrategy() const { return m_dateStrategy; }

  // Throws DecodingError; text that is not JSON is dataCorrupted at the document.
  // A number written with a fraction or an exponent whose exact value is whole
  // ("-9223372036854775808.0", "1e2") reads as that integer.
  template <class T>
  T decode(std::string_view text) const {
    return decodeJSON<T>(parseDocument(text));
  }
  // The document as parsed: a number that the parser read as a double is judged by
  // that double.
  template <class T>
  T decodeJSON(const Json& document) const {
    const CodingPath root;
    return JSONCoding<T>::decode(document, *this, root);
  }

private:
  // Out of line, so that the JSON library's reader is compiled once.
  static Json parseDocument(std::string_view text);

  DateCodingStrategy m_dateStrategy;
};

namespace json_detail {

[[noreturn]] void throwTypeMismatch(const Json& value, const CodingPath& path,
                                    std::string_view expected);
[[noreturn]] void throwDataCorrupted(const CodingPath& path, const std::string& detail);
void requireFinite(double value, const CodingPath& path);
// The compact text of a document; out of line, so the library's writer is compiled once.
std::string serialize(const Json& document);
// JSON text is Unicode: a string that is not well-formed UTF-8 cannot be written.
void requireUTF8(std::string_view text, const CodingPath& path);

// Exact integral value of a JSON number inside [minimum, maximum], or a failure.
std::int64_t integerValue(const Json& value, const CodingPath& path, std::int64_t minimum,
                          std::int64_t maximum);
std::uint64_t unsignedValue(const Json& value, const CodingPath& path, std::uint64_t maximum);

}  // namespace json_detail

template <>
struct JSONCoding<bool> {
  static Json encode(bool value, const JSONEncoder&, const CodingPath&) { return value; }
  static void write(bool value, JSONTextWriter& writer, const JSONEncoder&, const CodingPath&) {
    writer.writeBool(value);
  }
  static bool decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if (!value.is_boolean()) json_detail::throwTypeMismatch(value, path, "a boolean");
    return value.get<bool>();
  }
};

template <std::integral T>
requires(!std::same_as<T, bool>) struct JSONCoding<T> {
  static Json encode(T value, const JSONEncoder&, const CodingPath&) { return value; }
  static void write(T value, JSONTextWriter& writer, const JSONEncoder&, const CodingPath&) {
    if constexpr (std::is_signed_v<T>) {
      writer.writeInteger(value);
    } else {
      writer.writeUnsigned(value);
    }
  }
  static T decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if constexpr (std::is_signed_v<T>) {
      return static_cast<T>(json_detail::integerValue(value, path, std::numeric_limits<T>::min(),
                                                      std::numeric_limits<T>::max()));
    } else {
      return static_cast<T>(json_detail::unsignedValue(value, path, std::numeric_limits<T>::max()));
    }
  }
};

template <>
struct JSONCoding<double> {
  static Json encode(double value, const JSONEncoder&, const CodingPath& path) {
    json_detail::requireFinite(value, path);
    return value;
  }
  static void write(double value, JSONTextWriter& writer, const JSONEncoder&,
                    const CodingPath& path) {
    json_detail::requireFinite(value, path);
    writer.writeDouble(value);
  }
  static double decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if (!value.is_number()) json_detail::throwTypeMismatch(value, path, "a number");
    return value.get<double>();
  }
};

template <>
struct JSONCoding<std::string> {
  static Json encode(const std::string& value, const JSONEncoder&, const CodingPath& path) {
    json_detail::requireUTF8(value, path);
    return value;
  }
  static void write(const std::string& value, JSONTextWriter& writer, const JSONEncoder&,
                    const CodingPath& path) {
    json_detail::requireUTF8(value, path);
    writer.writeString(value);
  }
  static std::string decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if (!value.is_string()) json_detail::throwTypeMismatch(value, path, "a string");
    return value.get<std::string>();
  }
};

template <>
struct JSONCoding<Instant> {
  static Json encode(Instant value, const JSONEncoder& encoder, const CodingPath& path);
  static void write(Instant value, JSONTextWriter& writer, const JSONEncoder& encoder,
                    const CodingPath& path);
  static Instant decode(const Json& value, const JSONDecoder& decoder, const CodingPath& path);
};

template <RawValueEnum E>
struct JSONCoding<E> {
  static Json encode(E value, const JSONEncoder&, const CodingPath&) {
    return std::string(rawValue(value));
  }
  static void write(E value, JSONTextWriter& writer, const JSONEncoder&, const CodingPath&) {
    writer.writeString(rawValue(value));
  }
  static E decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if (!value.is_string()) json_detail::throwTypeMismatch(value, path, "a string");
    const auto& text = value.get_ref<const std::string&>();
    if (const auto decoded = fromRawValue<E>(text)) return *decoded;
    json_detail::throwDataCorrupted(path, "cannot initialize " +
                                              std::string(RawValues<E>::typeName) +
                                              " from invalid value \"" + text + "\"");
  }
};

template <class T>
concept TextCodedValue = requires(const T& value, std::string_view text) {
  { JSONText<T>::typeName } -> std::convertible_to<std::string_view>;
  { JSONText<T>::format(value) } -> std::same_as<std::string>;
  { JSONText<T>::parse(text) } -> std::same_as<std::optional<T>>;
};

template <TextCodedValue T>
struct JSONCoding<T> {
  static Json encode(const T& value, const JSONEncoder&, const CodingPath& path) {
    std::string text = JSONText<T>::format(value);
    json_detail::requireUTF8(text, path);
    return text;
  }
  static void write(const T& value, JSONTextWriter& writer, const JSONEncoder&,
                    const CodingPath& path) {
    const std::string text = JSONText<T>::format(value);
    json_detail::requireUTF8(text, path);
    writer.writeString(text);
  }
  static T decode(const Json& value, const JSONDecoder&, const CodingPath& path) {
    if (!value.is_string()) json_detail::throwTypeMismatch(value, path, "a string");
    const auto& text = value.get_ref<const std::string&>();
    if (auto parsed = JSONText<T>::parse(text)) return std::move(*parsed);
    json_detail::throwDataCorrupted(
        path, "attempted to decode " + std::string(JSONText<T>::typeName) + " from invalid " +
                  std::string(JSONText<T>::typeName) + " string \"" + text + "\"");
  }
};

template <class T>
struct JSONCoding<std::optional<T>> {
  static Json encode(const std::optional<T>& value, const JSONEncoder& encoder,
                     const CodingPath& path) {
    return value ? JSONCoding<T>::encode(*value, encoder, path) : Json(nullptr);
  }
  static void write(const std::optional<T>& value, JSONTextWriter& writer,
                    const JSONEncoder& encoder, const CodingPath& path) {
    if (value) {
      json_detail::writeValue(*value, writer, encoder, path);
    } else {
      writer.writeNull();
    }
  }
  static std::optional<T> decode(const Json& value, const JSONDecoder& decoder,
                                 const CodingPath& path) {
    if (value.is_null()) return std::nullopt;
    return JSONCoding<T>::decode(value, decoder, path);
  }
};

template <class T>
struct JSONCoding<std::vector<T>> {
  static Json encode(const std::vector<T>& values, const JSONEncoder& encoder,
                     const CodingPath& path) {
    Json array = Json::array();
    array.get_ref<Json::array_t&>().reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const CodingPath element(path, i);
      array.push_back(JSONCoding<T>::encode(values[i], encoder, element));
    }
    return array;
  }
  static void write(const std::vector<T>& values, JSONTextWriter& writer,
                    const JSONEncoder& encoder, const CodingPath& path) {
    writer.beginArray();
    for (std::size_t i = 0; i < values.size(); ++i) {
      const CodingPath element(path, i);
      json_detail::writeValue(values[i], writer, encoder, element);
    }
    writer.endArray();
  }
  static std::vector<T> decode(const Json& value, const JSONDecoder& decoder,
                               const CodingPath& path) {
    if (!value.is_array()) json_detail::throwTypeMismatch(value, path, "an array");
    std::vector<T> result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      const CodingPath element(path, i);
      result.push_back(JSONCoding<T>::decode(value[i], decoder, element));
    }
    return result;
  }
};

template <class T>
struct JSONCoding<std::map<std::string, T>> {
  static Json encode(const std::map<std::string, T>& values, const JSONEncoder& encoder,
                     const CodingPath& path) {
    Json object = Json::object();
    for (const auto& [key, element] : values) {
      const CodingPath child(path, key);
      json_detail::requireUTF8(key, child);
      object[key] = JSONCoding<T>::encode(element, encoder, child);
    }
    return object;
  }
  static void write(const std::map<std::string, T>& values, JSONTextWriter& writer,
                    const JSONEncoder& encoder, const CodingPath& path) {
    writer.beginObject();
    for (const auto& [key, element] : values) {
      const CodingPath child(path, key);
      json_detail::requireUTF8(key, child);
      writer.writeKey(key);
      json_detail::writeValue(element, writer, encoder, child);
    }
    writer.endObject();
  }
  static std::map<std::string, T> decode(const Json& value, const JSONDecoder& decoder,
                                         const CodingPath& path) {
    if (!value.is_object()) json_detail::throwTypeMismatch(value, path, "an object");
    std::map<std::string, T> result;
    for (const auto& [key, element] : value.items()) {
      const CodingPath child(path, key);
      result.emplace(key, JSONCoding<T>::decode(element, decoder, child));
    }
    return result;
  }
};

template <KeyedRecord T>
struct JSONCoding<T> {
  static Json encode(const T& value, const JSONEncoder& encoder, const CodingPath& path) {
    Json object = Json::object();
    KeyedEncodingContainer container(object, encoder, path);
    value.encode(container);
    return object;
  }
  static T decode(const Json& value, const JSONDecoder& decoder, const CodingPath& path) {
    if (!value.is_object()) json_detail::throwTypeMismatch(value, path, "an object");
    return T::decode(KeyedDecodingContainer(value, decoder, path));
  }
};

namespace json_detail {

template <class T>
inline constexpr bool isOptional = false;
template <class T>
inline constexpr bool isOptional<std::optional<T>> = true;

// A field's coding with the member's type taken into account: InferredField
// becomes OptionalField or RequiredField.
template <class Member, class Coding>
using EffectiveCoding =
    std::conditional_t<std::is_same_v<Coding, InferredField>,
                       std::conditional_t<isOptional<Member>, OptionalField, RequiredField>,
                       Coding>;

template <class Coding, class Member>
concept CustomFieldCoding = requires(KeyedEncodingContainer& out, const KeyedDecodingContainer& in,
                                     std::string_view key, const Member& value) {
  { Coding::encode(out, key, value) } -> std::same_as<void>;
  { Coding::decode(in, key) } -> std::same_as<Member>;
};

template <class Member, class Coding>
constexpr void checkFieldCoding() {
  if constexpr (std::is_same_v<Coding, OptionalField> || std::is_same_v<Coding, TolerantField>) {
    static_assert(isOptional<Member>, "an optional or tolerant field needs a std::optional member");
  } else if constexpr (std::is_same_v<Coding, RequiredField> ||
                       std::is_same_v<Coding, DefaultedField>) {
    static_assert(!isOptional<Member>,
                  "a required or defaulted field always holds a value; its member cannot be "
                  "std::optional");
  } else {
    static_assert(CustomFieldCoding<Coding, Member>,
                  "a field's own coding declares static void encode(KeyedEncodingContainer&, "
                  "std::string_view, const Member&) and static Member "
                  "decode(const KeyedDecodingContainer&, std::string_view)");
  }
}

template <class Field, class Record>
void encodeField(const Field& field, const Record& record, KeyedEncodingContainer& container) {
  using Member = typename Field::MemberType;
  using Effective = EffectiveCoding<Member, typename Field::CodingType>;
  checkFieldCoding<Member, Effective>();
  const Member& value = record.*field.member;
  if constexpr (std::is_same_v<Effective, OptionalField> ||
                std::is_same_v<Effective, TolerantField>) {
    container.encodeIfPresent(field.key, value);
  } else if constexpr (std::is_same_v<Effective, RequiredField> ||
                       std::is_same_v<Effective, DefaultedField>) {
    container.encode(field.key, value);
  } else {
    Effective::encode(container, field.key, value);
  }
}

// The text of one declared field; a field's own coding writes through a container
// that takes only the field's key.
template <class Field, class Record>
void writeField(const Field& field, const Record& record, JSONTextWriter& writer,
                const JSONEncoder& encoder, const CodingPath& path) {
  using Member = typename Field::MemberType;
  using Effective = EffectiveCoding<Member, typename Field::CodingType>;
  checkFieldCoding<Member, Effective>();
  const Member& value = record.*field.member;
  if constexpr (std::is_same_v<Effective, OptionalField> ||
                std::is_same_v<Effective, TolerantField>) {
    if (!value) return;
    const CodingPath child(path, field.key);
    writer.writeKey(field.key);
    writeValue(*value, writer, encoder, child);
  } else if constexpr (std::is_same_v<Effective, RequiredField> ||
                       std::is_same_v<Effective, DefaultedField>) {
    const CodingPath child(path, field.key);
    writer.writeKey(field.key);
    writeValue(value, writer, encoder, child);
  } else {
    KeyedEncodingContainer container(writer, field.key, encoder, path);
    Effective::encode(container, field.key, value);
  }
}

template <class Field, class Record>
void decodeField(const Field& field, const KeyedDecodingContainer& container, Record& record) {
  using Member = typename Field::MemberType;
  using Effective = EffectiveCoding<Member, typename Field::CodingType>;
  checkFieldCoding<Member, Effective>();
  Member& target = record.*field.member;
  if constexpr (std::is_same_v<Effective, OptionalField>) {
    target = container.decodeIfPresent<typename Member::value_type>(field.key);
  } else if constexpr (std::is_same_v<Effective, RequiredField>) {
    target = container.decode<Member>(field.key);
  } else if constexpr (std::is_same_v<Effective, DefaultedField>) {
    if (auto value = container.decodeIfPresent<Member>(field.key)) target = std::move(*value);
  } else if constexpr (std::is_same_v<Effective, TolerantField>) {
    try {
      target = container.decodeIfPresent<typename Member::value_type>(field.key);
    } catch (const DecodingError&) {
      target = std::nullopt;
    }
  } else {
    target = Effective::decode(container, field.key);
  }
}

template <class Fields>
constexpr bool keysAreUnique(const Fields& declared) {
  return std::apply(
      [](const auto&... field) {
        constexpr std::size_t count = sizeof...(field);
        if constexpr (count < 2) {
          return true;
        } else {
          const std::string_view keys[] = {field.key...};
          for (std::size_t i = 0; i < count; ++i) {
            for (std::size_t j = i + 1; j < count; ++j) {
              if (keys[i] == keys[j]) return false;
            }
          }
          return true;
        }
      },
      declared);
}

template <class T>
concept EncodesAfterFields = requires(const T& value, KeyedEncodingContainer& container) {
  { value.encodeAfterFields(container) } -> std::same_as<void>;
};
template <class T>
concept DecodesAfterFields = requires(const KeyedDecodingContainer& container, T& decoded) {
  { T::decodeAfterFields(container, decoded) } -> std::same_as<void>;
};

}  // namespace json_detail

template <DeclaredRecord T>
struct JSONCoding<T> {
  static_assert(json_detail::keysAreUnique(T::codingFields), "a key is declared twice");
  static_assert(json_detail::EncodesAfterFields<T> == json_detail::DecodesAfterFields<T>,
                "declare encodeAfterFields and decodeAfterFields together");
  static_assert(std::is_default_constructible_v<T>,
                "a record decoded from declared fields is default-constructed first");

  static Json encode(const T& value, const JSONEncoder& encoder, const CodingPath& path) {
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(std::tuple_size_v<decltype(T::codingFields)>);
    KeyedEncodingContainer container(object, encoder, path);
    std::apply(
        [&](const auto&... field) { (json_detail::encodeField(field, value, container), ...); },
        T::codingFields);
    if constexpr (json_detail::EncodesAfterFields<T>) value.encodeAfterFields(container);
    return object;
  }

  // A record with rules after its fields is written through its document, since
  // those rules may write any key.
  static void write(const T& value, JSONTextWriter& writer, const JSONEncoder& encoder,
                    const CodingPath& path) {
    if constexpr (json_detail::EncodesAfterFields<T>) {
      writer.writeJSON(json_detail::serialize(encode(value, encoder, path)));
    } else {
      writer.beginObject();
      std::apply(
          [&](const auto&... field) {
            (json_detail::writeField(field, value, writer, encoder, path), ...);
          },
          T::codingFields);
      writer.endObject();
    }
  }

  static T decode(const Json& value, const JSONDecoder& decoder, const CodingPath& path) {
    if (!value.is_object()) json_detail::throwTypeMismatch(value, path, "an object");
    const KeyedDecodingContainer container(value, decoder, path);
    T decoded;
    std::apply(
        [&](const auto&... field) { (json_detail::decodeField(field, container, decoded), ...); },
        T::codingFields);
    if constexpr (json_detail::DecodesAfterFields<T>) T::decodeAfterFields(container, decoded);
    return decoded;
  }
};

template <class V>
void KeyedEncodingContainer::encode(std::string_view key, const V& value) {
  const CodingPath child(m_path, key);
  if (m_object != nullptr) {
    put(key, JSONCoding<V>::encode(value, m_encoder, child));
  } else {
    writeKey(key);
    json_detail::writeValue(value, *m_writer, m_encoder, child);
  }
}

template <class V>
V KeyedDecodingContainer::decode(std::string_view key) const {
  const auto found = m_object.find(key);
  if (found == m_object.end()) {
    throw DecodingError(DecodingError::Kind::keyNotFound, m_path.renderWithKey(key),
                        "no value for the key \"" + std::string(key) + "\"");
  }
  const CodingPath child(m_path, key);
  if (found->is_null()) {
    throw DecodingError(DecodingError::Kind::valueNotFound, child.render(),
                        "expected a value but found null");
  }
  return JSONCoding<V>::decode(*found, m_decoder, child);
}

template <class V>
std::optional<V> KeyedDecodingContainer::decodeIfPresent(std::string_view key) const {
  const auto found = m_object.find(key);
  if (found == m_object.end() || found->is_null()) return std::nullopt;
  const CodingPath child(m_path, key);
  return JSONCoding<V>::decode(*found, m_decoder, child);
}

namespace json_detail {

template <class V>
void writeValue(const V& value, JSONTextWriter& writer, const JSONEncoder& encoder,
                const CodingPath& path) {
  if constexpr (requires { JSONCoding<V>::write(value, writer, encoder, path); }) {
    JSONCoding<V>::write(value, writer, encoder, path);
  } else {
    writer.writeJSON(serialize(JSONCoding<V>::encode(value, encoder, path)));
  }
}

}  // namespace json_detail

}  // namespace aldercore
