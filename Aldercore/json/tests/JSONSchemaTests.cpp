#include "Aldercore/json/JSONSchema.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace aldercore {
namespace {

enum class Mood { low, high };

// A value with a coding of its own: a duration in seconds, written as a number.
struct Seconds {
  double value = 0.0;
};

struct Reading {
  std::string date;
  double level = 0.0;
  std::optional<std::string> note;

  static constexpr std::string_view schemaName = "Reading";
  static constexpr auto codingFields =
      fields(field("date", &Reading::date), field("level", &Reading::level),
             field("note", &Reading::note));
};

// A field's own coding: a percent, written when present, with a schema of its own that
// holds a quotation mark and a backslash, which the writer escapes.
struct PercentCoding {
  static void encode(KeyedEncodingContainer& container, std::string_view key,
                     const std::optional<double>& value) {
    container.encodeIfPresent(key, value);
  }
  static std::optional<double> decode(const KeyedDecodingContainer& container,
                                      std::string_view key) {
    return container.decodeIfPresent<double>(key);
  }

  static constexpr bool required = false;
  static void schema(JSONSchemaContext& context) {
    context.member("type", "number");
    context.writer().writeKey("maximum");
    context.writer().writeInteger(100);
    context.member("description", R"(a "percent" \ 100)");
  }
  static std::string schemaText() { return "percent"; }
};

struct Scored {
  std::optional<double> share;
  std::vector<Reading> readings;

  static constexpr auto codingFields =
      fields(field("share", &Scored::share, PercentCoding{}), field("readings", &Scored::readings));
};

struct Diary {
  std::vector<Reading> readings;
  Mood mood = Mood::low;
  std::int32_t count = 0;
  std::int64_t total = 0;
  bool shared = false;
  Seconds took;
  std::map<std::string, double> extra;
  std::optional<Reading> first;
  std::int64_t version = 1;
  std::optional<Mood> guess;

  static constexpr auto codingFields = fields(
      field("readings", &Diary::readings), field("mood", &Diary::mood),
      field("count", &Diary::count), field("total", &Diary::total), field("shared", &Diary::shared),
      field("took", &Diary::took), field("extra", &Diary::extra), field("first", &Diary::first),
      field("version", &Diary::version, kDefaulted), field("guess", &Diary::guess, kTolerant));
};

}  // namespace

template <>
struct JSONCoding<Seconds> {
  static void write(Seconds seconds, JSONTextWriter& writer, const JSONEncoder& encoder,
                    const CodingPath& path) {
    JSONCoding<double>::write(seconds.value, writer, encoder, path);
  }
  static Seconds decode(const JSONValue& value, const JSONDecoder& decoder,
                        const CodingPath& path) {
    return {JSONCoding<double>::decode(value, decoder, path)};
  }
  static void schema(JSONSchemaContext& context) {
    context.member("type", "number");
    context.member("description", "seconds");
  }
  static std::string schemaText() { return "seconds"; }
};

template <>
struct RawValues<Mood> {
  static constexpr std::string_view typeName = "Mood";
  static constexpr std::array cases = {std::pair{Mood::low, std::string_view("low")},
                                       std::pair{Mood::high, std::string_view("High \"up\"")}};
};

namespace {

// The expected documents are written out by hand from the declarations above. A text
// field is text whatever its key ("date" too): only a field's coding says more.
TEST(JSONSchemaTest, FollowsTheDeclaredFieldsTypesAndPresence) {
  const std::string reading =
      R"("Reading":{"title":"Reading","type":"object","properties":{)"
      R"("date":{"type":"string"},"level":{"type":"number"},)"
      R"("note":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["date","level"]})";
  const std::string mood = R"("type":"string","title":"Mood","enum":["low","High \"up\""])";
  EXPECT_EQ(
      jsonSchema<Diary>("Diary"),
      R"({"$schema":"https://json-schema.org/draft/2020-12/schema","title":"Diary",)"
      R"("type":"object","properties":{)"
      R"("readings":{"type":"array","items":{"$ref":"#/$defs/Reading"}},)"
      R"("mood":{)" +
          mood +
          R"(},)"
          R"("count":{"type":"integer","minimum":-2147483648,"maximum":2147483647},)"
          R"("total":{"type":"integer"},"shared":{"type":"boolean"},)"
          R"("took":{"type":"number","description":"seconds"},)"
          R"("extra":{"type":"object","additionalProperties":{"type":"number"}},)"
          R"("first":{"anyOf":[{"$ref":"#/$defs/Reading"},{"type":"null"}]},)"
          R"("version":{"anyOf":[{"type":"integer"},{"type":"null"}]},)"
          R"("guess":{"description":"read leniently: a value of another form reads as absent",)"
          R"("anyOf":[{)" +
          mood +
          R"(},true]}},)"
          R"("required":["readings","mood","count","total","shared","took","extra"],)"
          R"("$defs":{)" +
          reading + "}}");
}

TEST(JSONSchemaTest, ClosedFormsRefuseOtherKeysAndFieldListsNameEveryValue) {
  EXPECT_EQ(closedJSONSchema<Reading>("Reading"),
            R"({"$schema":"https://json-schema.org/draft/2020-12/schema","title":"Reading",)"
            R"("type":"object","properties":{)"
            R"("date":{"type":"string"},"level":{"type":"number"},)"
            R"("note":{"anyOf":[{"type":"string"},{"type":"null"}]}},"required":["date","level"],)"
            R"("additionalProperties":false})");

  const std::string list = jsonFieldList<Diary>();
  EXPECT_NE(list.find("  \"readings\"            list of Reading, required\n"), std::string::npos)
      << list;
  EXPECT_NE(list.find("  \"took\"                seconds, required\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  \"version\"             integer, optional (absent keeps the default)\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("  Mood: \"low\", \"High \\\"up\\\"\"\n"), std::string::npos) << list;
}

TEST(JSONSchemaTest, AFieldsOwnCodingWritesItsMembersIntoTheOpenSchema) {
  EXPECT_EQ(jsonSchema<Scored>("Scored"),
            R"({"$schema":"https://json-schema.org/draft/2020-12/schema","title":"Scored",)"
            R"("type":"object","properties":{)"
            R"("share":{"type":"number","maximum":100,"description":"a \"percent\" \\ 100"},)"
            R"("readings":{"type":"array","items":{"$ref":"#/$defs/Reading"}}},)"
            R"("required":["readings"],"$defs":{"Reading":{"title":"Reading","type":"object",)"
            R"("properties":{"date":{"type":"string"},"level":{"type":"number"},)"
            R"("note":{"anyOf":[{"type":"string"},{"type":"null"}]}},)"
            R"("required":["date","level"]}}})");
  EXPECT_EQ(jsonFieldList<Scored>(),
            "  \"share\"               percent, optional\n"
            "  \"readings\"            list of Reading, required\n");
}

}  // namespace
}  // namespace aldercore
