/*
 * Checks the JSON form of sleep intervals, with and without a stage, by encoding and decoding them
 * through JSONCoders. Instants are written as UTC text, any numeric offset is converted on
 * reading, and incomplete or mistyped objects must throw DecodingError.
 */
#include "Aldercore/circadian/SleepInterval.h"
#include "Aldercore/circadian/SleepStageInterval.h"
#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace aldercore {
namespace {

// value() throws if the text does not parse, so a mistyped literal cannot pass as some default
// instant.
Instant instant(const char* text) { return ISO8601::parse(text).value(); }

TEST(SleepIntervalJSONTest, IntervalsTravelAsInternetDateTimes) {
  const SleepStageInterval deep{instant("2024-01-14T23:00:00Z"), instant("2024-01-15T01:00:00Z"),
                                "deep"};
  const std::string text = JSONCoders::encoder().encode(deep);
  // Comparing the text itself also fixes the key order and the absence of spaces.
  EXPECT_EQ(text,
            R"({"start":"2024-01-14T23:00:00Z","end":"2024-01-15T01:00:00Z","stage":"deep"})");
  EXPECT_EQ(JSONCoders::decoder().decode<SleepStageInterval>(text), deep);

  // A numeric offset reads as the same instant.
  const SleepInterval asleep{instant("2024-01-14T23:00:00Z"), instant("2024-01-15T06:00:00Z")};
  // Midnight at +01:00 is 23:00 UTC on the day before.
  EXPECT_EQ(JSONCoders::decoder().decode<SleepInterval>(
                R"({"start":"2024-01-15T00:00:00+01:00","end":"2024-01-15T06:00:00Z"})"),
            asleep);
  // The offset is not kept: the same instant is written with Z.
  EXPECT_EQ(JSONCoders::encoder().encode(asleep),
            R"({"start":"2024-01-14T23:00:00Z","end":"2024-01-15T06:00:00Z"})");
}

TEST(SleepIntervalJSONTest, RejectsIntervalsWithoutBothEndsAsInstants) {
  const std::vector<std::pair<std::string, std::string>> rejected = {
      {"no end", R"({"start":"2024-01-14T23:00:00Z"})"},
      {"a start that is not an instant", R"({"start":"last night","end":"2024-01-15T06:00:00Z"})"},
      {"a start in seconds rather than text",
       R"({"start":727052400,"end":"2024-01-15T06:00:00Z"})"},
  };
  for (const auto& [name, json] : rejected) {
    SCOPED_TRACE(name);
    EXPECT_THROW(JSONCoders::decoder().decode<SleepInterval>(json), DecodingError);
  }
  // Both ends are valid here, so only the absent stage can cause the error.
  EXPECT_THROW(JSONCoders::decoder().decode<SleepStageInterval>(
                   R"({"start":"2024-01-14T23:00:00Z","end":"2024-01-15T06:00:00Z"})"),
               DecodingError);
}

}  // namespace
}  // namespace aldercore
