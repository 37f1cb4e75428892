#include "Aldercore/foundations/DailyMetrics.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONCoding.h"
#include "Aldercore/json/JSONSchema.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {
namespace {

// The same two members, once as plain text fields and once declared as day keys.
struct TextDays {
  std::string day;
  std::optional<std::string> lastDay;

  static constexpr auto codingFields =
      fields(field("day", &TextDays::day), field("lastDay", &TextDays::lastDay));
};

struct DayKeys {
  std::string day;
  std::optional<std::string> lastDay;

  static constexpr std::string_view schemaName = "DayKeys";
  static constexpr auto codingFields = fields(field("day", &DayKeys::day, kDayKey),
                                              field("lastDay", &DayKeys::lastDay, kOptionalDayKey));
};

// Every call the decoder's observer gets, in order.
class Calls : public DecodingObserver {
public:
  void unknownKey(const CodingPath& record, std::string_view key, std::string_view,
                  std::span<const std::string_view>) override {
    calls.push_back("unknown " + record.render() + " " + std::string(key));
  }
  void readText(const CodingPath& path, std::string_view text) override {
    calls.push_back("text " + path.render() + " " + std::string(text));
  }
  std::vector<std::string> calls;
};

// What one decode gave: the members, or the failure; and what the observer heard.
struct Outcome {
  std::string day;
  std::optional<std::string> lastDay;
  std::string failure;
  std::vector<std::string> calls;
};

template <class Record>
Outcome decodeOutcome(const std::string& json) {
  Calls calls;
  const JSONDecoder decoder(DateCodingStrategy::iso8601, &calls);
  Outcome outcome;
  try {
    const Record record = decoder.decode<Record>(json);
    outcome.day = record.day;
    outcome.lastDay = record.lastDay;
  } catch (const DecodingError& error) {
    outcome.failure = std::to_string(static_cast<int>(error.kind())) + " " + error.codingPath() +
                      ": " + error.what();
  }
  outcome.calls = calls.calls;
  return outcome;
}

// A day-key field reads exactly as a text field does, the plain text coding being the
// reference: same values, same failures, same observer calls, and no check of the text.
TEST(DayKeyFieldTest, ReadsAndWritesExactlyAsATextField) {
  const std::vector<std::string> documents = {
      R"({"day":"2024-03-01","lastDay":"2024-03-07"})",
      R"({"day":"2023-02-29"})",
      R"({"day":"not a day","lastDay":null,"extra":1})",
      R"({"day":""})",
      R"({"lastDay":"2024-03-07"})",
      R"({"day":null})",
      R"({"day":20240301})",
      R"({"day":"2024-03-01","lastDay":7})",
      R"({"day":"2024-03-01","day":"2024-03-02"})",
      R"([])",
  };
  for (const std::string& json : documents) {
    SCOPED_TRACE(json);
    const Outcome text = decodeOutcome<TextDays>(json);
    const Outcome dayKey = decodeOutcome<DayKeys>(json);
    EXPECT_EQ(dayKey.day, text.day);
    EXPECT_EQ(dayKey.lastDay, text.lastDay);
    EXPECT_EQ(dayKey.failure, text.failure);
    EXPECT_EQ(dayKey.calls, text.calls);
  }
  // The table reaches every branch: values read as given, and each kind of failure.
  EXPECT_EQ(decodeOutcome<DayKeys>(documents[1]).day, "2023-02-29");
  EXPECT_FALSE(decodeOutcome<DayKeys>(documents[4]).failure.empty());
  EXPECT_FALSE(decodeOutcome<DayKeys>(documents[7]).failure.empty());

  const JSONEncoder encoder;
  EXPECT_EQ(encoder.encode(DayKeys{"2024-03-01", std::nullopt}), R"({"day":"2024-03-01"})");
  EXPECT_EQ(encoder.encode(DayKeys{"x", "2024-03-07"}), R"({"day":"x","lastDay":"2024-03-07"})");
  EXPECT_EQ(encoder.encode(DayKeys{"2024-03-01", "2024-03-07"}),
            encoder.encode(TextDays{"2024-03-01", "2024-03-07"}));
  EXPECT_THROW(encoder.encode(DayKeys{"\xff", std::nullopt}), EncodingError);
}

TEST(DayKeyFieldTest, SchemasShowTheDayKeyPattern) {
  const std::string dayKey = R"("type":"string","pattern":"^[0-9]{4}-[0-9]{2}-[0-9]{2}$",)"
                             R"("description":"a day key, yyyy-MM-dd")";
  EXPECT_EQ(jsonSchema<std::vector<DayKeys>>("days"),
            R"({"$schema":"https://json-schema.org/draft/2020-12/schema","title":"days",)"
            R"("type":"array","items":{"$ref":"#/$defs/DayKeys"},"$defs":{"DayKeys":{)"
            R"("title":"DayKeys","type":"object","properties":{"day":{)" +
                dayKey + R"(},"lastDay":{"anyOf":[{)" + dayKey +
                R"(},{"type":"null"}]}},"required":["day"]}}})");
  EXPECT_EQ(jsonFieldList<DayKeys>(),
            "  \"day\"                 day key \"yyyy-MM-dd\", required\n"
            "  \"lastDay\"             day key \"yyyy-MM-dd\" or null, optional\n");

  // A record of the library declares its "date" a day key.
  const std::string metrics = jsonSchema<DailyMetrics>("DailyMetrics");
  EXPECT_NE(metrics.find(R"("properties":{"date":{)" + dayKey + "},"), std::string::npos)
      << metrics;
  EXPECT_NE(jsonFieldList<DailyMetrics>().find(
                "  \"date\"                day key \"yyyy-MM-dd\", required\n"),
            std::string::npos);
}

}  // namespace
}  // namespace aldercore
