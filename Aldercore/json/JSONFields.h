#pragma once

// What a record declares to take part in JSON coding (see JSONCoding.h for an
// example), without the coding itself. `field(key, member)` follows the member's
// type: a std::optional member is omitted when absent and reads as absent when its
// key is missing or null; any other member is always written and its key required
// (missing fails with keyNotFound, null with valueNotFound). A third argument says:
//   kRequired   as above, for a member that is not std::optional;
//   kOptional   as above, for a std::optional member;
//   kDefaulted  always written; a missing or null key keeps the member's default;
//   kTolerant   a std::optional member, omitted when absent; a value that does not
//               decode reads as absent too;
//   Coding{}    a coding type for a key with rules of its own (the record's own, or
//               one that another room offers beside a kind of value it names), with
//                 static void encode(KeyedEncodingContainer&, std::string_view key, const M&);
//                 static M decode(const KeyedDecodingContainer&, std::string_view key);
//               (`encode` writes that key at most once, or not at all), and its schema
//               (JSONSchema.h) beside them:
//                 static constexpr bool required = false;   // is the key needed
//                 static void schema(JSONSchemaContext&);   // writes the schema's members
//                 static std::string schemaText();          // "number or null", plain text
// Rules that span fields go in `void encodeAfterFields(KeyedEncodingContainer&) const`
// and/or `static void decodeAfterFields(const KeyedDecodingContainer&, Record&)`.
// A record that schemas name (under "$defs", and in help texts) declares
// `static constexpr std::string_view schemaName = "Reading";`.
// A value type that travels as a string specialises JSONText beside its declaration:
//   template <> struct JSONText<UUID> {
//     static constexpr std::string_view typeName = "UUID";
//     static std::string format(const UUID&);
//     static std::optional<UUID> parse(std::string_view text);  // nothing: refused
//     // optional: static constexpr std::string_view expected = "a UUID such as ...";
//     // optional, for more than {"type":"string"}: schema and schemaText as above
//   };
// A value type with a coding of its own specialises JSONCoding (JSONCoder.h) beside
// its declaration, with schema and schemaText among its members.

#include <string_view>
#include <tuple>

namespace aldercore {

class CodingPath;
class JSONDecoder;
class JSONEncoder;
class JSONSchemaContext;
class JSONTextWriter;
class JSONValue;
class KeyedEncodingContainer;
class KeyedDecodingContainer;

// How one C++ type maps to one JSON value (JSONCoder.h).
template <class T>
struct JSONCoding;

struct RequiredField {};
struct OptionalField {};
struct DefaultedField {};
struct TolerantField {};
// The member's type decides between required and optional.
struct InferredField {};

// How a value type is written as JSON text; see above.
template <class T>
struct JSONText;

inline constexpr RequiredField kRequired{};
inline constexpr OptionalField kOptional{};
inline constexpr DefaultedField kDefaulted{};
inline constexpr TolerantField kTolerant{};

// One declared field: the JSON key, the member it is read into and written from,
// and how its presence is coded.
template <class Record, class Member, class Coding>
struct JSONField {
  using RecordType = Record;
  using MemberType = Member;
  using CodingType = Coding;

  std::string_view key;
  Member Record::*member;
};

template <class Record, class Member>
constexpr JSONField<Record, Member, InferredField> field(std::string_view key,
                                                         Member Record::*member) {
  return {key, member};
}

template <class Record, class Member, class Coding>
constexpr JSONField<Record, Member, Coding> field(std::string_view key, Member Record::*member,
                                                  Coding) {
  return {key, member};
}

// The fields of one record, in the order they are written. Keys must be unique.
template <class... Fields>
constexpr std::tuple<Fields...> fields(Fields... declared) {
  return {declared...};
}

}  // namespace aldercore
