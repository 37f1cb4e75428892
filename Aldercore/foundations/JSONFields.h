#pragma once

// What a record declares to take part in JSON coding; the coding itself lives in
// JSONCoding.h, which only the code that encodes or decodes includes, so a record's
// header needs nothing from the JSON library. A record lists its fields once, in the
// order they are written, and both directions follow from the list:
//
//   struct Reading {
//     std::string date;
//     double level = 0.0;
//     std::optional<std::string> note;
//     static constexpr auto codingFields =
//         fields(field("date", &Reading::date), field("level", &Reading::level),
//                field("note", &Reading::note));
//     bool operator==(const Reading&) const = default;
//   };
//
// Members may be of any coded type: bool, integers, double, std::string, Instant,
// enumerations with RawValues, other records, std::optional, std::vector and
// std::map<std::string, T> of these. A field without a third argument follows its
// member's type: a std::optional member is omitted when absent and reads as absent
// when its key is missing or null (a present value of the wrong type still fails);
// any other member is always written and its key is required (missing fails with
// keyNotFound, null with valueNotFound). The third argument says so explicitly:
//   kRequired   a member that is not std::optional, as above;
//   kOptional   a std::optional member, as above;
//   kDefaulted  a member that is not std::optional, always written; a missing or null
//               key keeps the value the default-constructed record holds;
//   kTolerant   a std::optional member, omitted when absent; a value that does not
//               decode (another type, an unknown raw value) reads as absent too;
//   a coding type of the record's own, for a key with odd rules (several forms,
//   tolerant reading). It is declared in the record's header and defined in its
//   .cpp, which includes JSONCoding.h:
//     struct HrvCoding {
//       static void encode(KeyedEncodingContainer&, std::string_view key, const HrvInput&);
//       static HrvInput decode(const KeyedDecodingContainer&, std::string_view key);
//     };
//     ... field("avg_hrv", &DailyMetrics::avg_hrv, HrvCoding{}) ...
//   `encode` decides whether the key is written at all (it writes no other key,
//   and that one at most once); `decode` sees the whole object, so it can tell a
//   missing key from a null one, and may return a value instead of failing
//   (tolerant fields). DailyMetrics is the example.
// Rules that span fields go in two hooks, declared together in the record and
// defined in its .cpp; they run after the declared fields, in both directions:
//   void encodeAfterFields(KeyedEncodingContainer&) const;
//   static void decodeAfterFields(const KeyedDecodingContainer&, Record& decoded);
// `decoded` holds every declared field; the hook may read more keys, adjust the
// record or throw DecodingError. A record with rules of its own throughout writes
// `encode` and `decode` by hand instead (see JSONCoding.h) and declares no fields.
//
// Decoding default-constructs the record, reads the fields in declared order and
// hands the record out only when every field has been read, so a failure never
// leaves a partial record; the error names the path ("health.health[3].date").
// A member type without a default (UUID) needs a default member initializer.
// Keys must be unique within a record; a repeated key does not compile.
//
// A value type that travels as a JSON string (UUID) specialises JSONText beside its
// own declaration, without the JSON library:
//   template <> struct JSONText<UUID> {
//     static constexpr std::string_view typeName = "UUID";
//     static std::string format(const UUID&);
//     static std::optional<UUID> parse(std::string_view text);  // nothing: refused
//   };
// A string that `parse` refuses fails with dataCorrupted naming the type and the text.
//
// Every decodable document has a fuzz target in fuzz/ that checks its round trip:
// a source calling fuzz::checkRoundTrip<Record> from LLVMFuzzerTestOneInput, seed
// documents in fuzz/seeds/<Target>/, and one solvane_add_fuzz_target call in
// fuzz/CMakeLists.txt; scripts/fuzz runs them all.

#include <string_view>
#include <tuple>

namespace aldercore {

class KeyedEncodingContainer;
class KeyedDecodingContainer;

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

// The fields of one record, in the order they are written.
template <class... Fields>
constexpr std::tuple<Fields...> fields(Fields... declared) {
  return {declared...};
}

}  // namespace aldercore
