#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/foundations/JSONCoding.h"
#include "Aldercore/foundations/JSONValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aldercore {
namespace {

using namespace std::string_literals;

struct Note {
  std::string text;
  std::optional<double> level;
  std::optional<double> weight;

  static constexpr auto codingFields =
      fields(field("text", &Note::text), field("level", &Note::level),
             field("weight", &Note::weight, kTolerant));
  bool operator==(const Note&) const = default;
};

TEST(JSONDocumentTest, AcceptsJSONAndRefusesEverythingElse) {
  struct Row {
    const char* name;
    std::string text;
    bool accepted;
  };
  const std::vector<Row> rows = {
      {"an object", R"({"text":"hi"})", true},
      {"a scalar alone", "-0.5e-3", true},
      {"whitespace around", " \t\r\n[1 , 2]\n ", true},
      {"an escaped NUL inside a string", R"(["a\u0000b"])", true},
      {"a byte order mark first", "\xEF\xBB\xBF[1]", true},
      {"a byte order mark later", "[1]\xEF\xBB\xBF", false},
      {"a surrogate pair", R"(["\ud83d\ude00"])", true},
      {"nesting 10,000 levels deep", std::string(10000, '[') + std::string(10000, ']'), true},
      {"nesting deeper", std::string(10001, '[') + std::string(10001, ']'), false},
      {"a NUL after the document", "{\"text\":\"hi\"}\0garbage"s, false},
      {"a NUL alone after the document", "{\"text\":\"hi\"}\0"s, false},
      {"a raw NUL inside a string", "[\"a\0b\"]"s, false},
      {"a byte that is not UTF-8", "[\"ab\xff\"]", false},
      {"an overlong encoding", "[\"\xc0\xaf\"]", false},
      {"an encoded surrogate", "[\"\xed\xa0\x80\"]", false},
      {"a lone high surrogate", R"(["\ud83d"])", false},
      {"a lone low surrogate", R"(["\ude00"])", false},
      {"a second value", "{} {}", false},
      {"a trailing comma", "[1,]", false},
      {"a leading zero", "[01]", false},
      {"a bare decimal point", "[1.]", false},
      {"a plus sign", "[+1]", false},
      {"single quotes", "['a']", false},
      {"a control character in a string", "[\"a\tb\"]", false},
      {"an unknown escape", R"(["\x41"])", false},
      {"an unclosed object", R"({"a":1)", false},
      {"nothing", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.accepted) {
      EXPECT_NO_THROW(JSONDocument{row.text});
      continue;
    }
    try {
      JSONDocument document(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
      EXPECT_EQ(error.codingPath(), "");
      EXPECT_TRUE(error.detail().starts_with("the text is not valid JSON: ")) << error.detail();
    }
  }
}

TEST(JSONDocumentTest, NamesTheByteWhereTheTextBreaks) {
  try {
    JSONDocument document(R"({"a": tru})");
    FAIL() << "accepted";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.detail(), "the text is not valid JSON: expected a value, at byte 7");
  }
}

TEST(JSONDocumentTest, DecodesEscapesAndKeepsTheLastOfARepeatedKey) {
  const Note note = JSONCoders::decoder().decode<Note>(
      R"({"text":"first","te\u0078t":"caf\u00e9 \"\ud83d\ude00\"\n","level":1})");
  EXPECT_EQ(note.text, "caf\u00e9 \"\U0001F600\"\n");
  EXPECT_EQ(note.level, 1.0);
}

// A number beyond the doubles fails where it is read, not the whole document.
TEST(JSONDocumentTest, ANumberBeyondTheDoublesFailsOnlyItsValue) {
  const auto& decoder = JSONCoders::decoder();
  EXPECT_EQ(decoder.decode<Note>(R"({"text":"a","weight":1e400})"), (Note{"a", {}, {}}));
  try {
    decoder.decode<Note>(R"({"text":"a","level":-1e400})");
    FAIL() << "decoded";
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.codingPath(), "level");
    EXPECT_EQ(error.detail(), "the number -1e400 is beyond the range of a double");
  }
  // Below the smallest double it reads as the nearest one.
  EXPECT_EQ(decoder.decode<Note>(R"({"text":"a","level":1e-400})").level, 0.0);
  EXPECT_EQ(decoder.decode<Note>(R"({"text":"a","level":4.9e-324})").level, 5e-324);
  EXPECT_THROW(decoder.decode<std::int64_t>("1e400"), DecodingError);
}

}  // namespace
}  // namespace aldercore
