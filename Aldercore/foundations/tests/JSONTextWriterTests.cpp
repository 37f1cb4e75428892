#include "Aldercore/foundations/JSONCoding.h"
#include "Aldercore/foundations/JSONFields.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

// Every string of a few values the library escapes, with its text as the library
// writes it.
struct Note {
  std::string text;
  std::optional<double> level;
  std::vector<std::optional<std::int64_t>> counts;
  std::map<std::string, bool> flags;

  static constexpr auto codingFields =
      fields(field("text", &Note::text), field("level", &Note::level),
             field("counts", &Note::counts), field("flags", &Note::flags));
};

// Writes the same key twice, which text cannot take back.
struct Twice {
  static void encode(KeyedEncodingContainer& container, std::string_view key, const int& value) {
    container.encode(key, value);
    container.encode(key, value + 1);
  }
  static int decode(const KeyedDecodingContainer& container, std::string_view key) {
    return container.decode<int>(key);
  }
};

struct Repeating {
  int value = 0;
  static constexpr auto codingFields = fields(field("value", &Repeating::value, Twice{}));
};

const JSONEncoder kEncoder(DateCodingStrategy::iso8601);

TEST(JSONTextWriterTest, WritesWhatTheLibraryDumps) {
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kTiny = std::numeric_limits<double>::denorm_min();
  std::string controls;
  for (char c = 0; c < 0x20; ++c) controls += c;
  struct Row {
    const char* name;
    Note note;
  };
  const std::vector<Row> rows = {
      {"empty containers and an absent number", {"", std::nullopt, {}, {}}},
      {"every control character", {controls, 0.0, {0}, {{"", false}}}},
      {"quotes, backslashes, slashes and DEL",
       {"say \"hi\" \\ back/slash \x7f", -0.0, {std::nullopt, -1}, {{"\"key\"\n", true}}}},
      {"non-ASCII text as it is", {"caf\u00e9 \u2019 \U0001F600 \u2028", 14.0, {}, {}}},
      {"integral doubles keep a point", {"x", 1e22, {}, {}}},
      {"small and large doubles", {"x", 1e-5, {std::numeric_limits<std::int64_t>::min()}, {}}},
      {"the extreme doubles", {"x", kMax, {std::numeric_limits<std::int64_t>::max()}, {}}},
      {"the smallest subnormal", {"x", kTiny, {}, {}}},
      {"a double that needs 17 digits", {"x", 0.1 + 0.2, {}, {}}},
      {"negative and fractional", {"x", -1.5e300, {3, 4}, {{"a", true}, {"b", false}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string text = kEncoder.encode(row.note);
    EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump());
  }
  EXPECT_EQ(kEncoder.encode(rows[2].note),
            R"({"text":"say \"hi\" \\ back/slash )"
            "\x7f"
            R"(","level":-0.0,"counts":[null,-1],"flags":{"\"key\"\n":true}})");
  EXPECT_EQ(kEncoder.encode(std::vector<std::uint64_t>{std::numeric_limits<std::uint64_t>::max()}),
            "[18446744073709551615]");
  // Whole seconds, rounded toward the past.
  EXPECT_EQ(kEncoder.encode(Instant::fromUnixSeconds(1714552200.75)), "\"2024-05-01T08:30:00Z\"");
}

TEST(JSONTextWriterTest, AFieldCodingMayWriteOnlyItsOwnKeyOnce) {
  EXPECT_THROW(kEncoder.encode(Repeating{}), std::logic_error);
}

}  // namespace
}  // namespace aldercore
