// The tool reads and writes through the library's reader and writer: the same text
// gives the same value, or the same refusal, in both.
#include "Aldercore/foundations/DailyMetrics.h"
#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/tool/tests/ToolRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

using namespace std::string_literals;

// The library's text for a number text read as a double, or nothing when it refuses.
std::optional<std::string> libraryNumber(const std::string& text) {
  try {
    return JSONCoders::encoder().encode(JSONCoders::decoder().decode<double>(text));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

TEST(AgreementTest, NumbersReadAndPrintAsTheLibraryReadsAndPrintsThem) {
  const std::vector<std::string> numbers = {
      "0.1",    "4.1752050594835004e+78",         "-25.72348768711778",     "-0",    "5e-324",
      "1e-400", "123456789012345678901234567890", "-9223372036854775808.0", "1e400", "-1e400",
  };
  for (const std::string& number : numbers) {
    SCOPED_TRACE(number);
    // The baseline of one day: its average sentiment is the day's sentiment itself.
    const ToolRun run = runTool({"baseline"}, R"({"days":[{"date":"2024-03-10","sleep_hours":7,)"
                                              R"("posts":1,"steps":1,"sentiment":)" +
                                                  number + "}]}");
    const auto expected = libraryNumber(number);
    if (!expected) {
      EXPECT_EQ(run.status, 2) << run.out;
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, R"({"avgSleep":7.0,"avgPosts":1.0,"avgSentiment":)" + *expected + "}\n");
  }
}

TEST(AgreementTest, TextsReadAndPrintAsTheLibraryReadsAndPrintsThem) {
  const std::string rest = R"(,"sleep_hours":7,"posts":1,"sentiment":0,"steps":1)";
  const std::vector<std::string> dates = {
      R"("2024-03-10")", R"("caf\u00e9")", "\"caf\xc3\xa9\"", R"("\ud83d\ude00 \"q\" \\")",
      "\"ab\xff\"",      R"("\ud83d")",    "\"a\tb\"",
  };
  for (const std::string& date : dates) {
    SCOPED_TRACE(date);
    const std::string day = R"({"date":)" + date + rest + "}";
    std::optional<std::string> expected;
    try {
      expected = JSONCoders::encoder().encode(JSONCoders::decoder().decode<DailyMetrics>(day).date);
    } catch (const DecodingError&) {
    }
    const ToolRun run = runTool({"classify"}, R"({"day":)" + day + "}");
    if (!expected) {
      EXPECT_EQ(run.status, 2) << run.out;
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("{\"date\":" + *expected + ",")) << run.out;
  }
  // A NUL byte is never JSON, wherever it is.
  const std::string withNul = R"({"text":"hi"})"s + '\0' + "more";
  EXPECT_THROW(JSONCoders::decoder().decode<DailyMetrics>(withNul), DecodingError);
  EXPECT_EQ(runTool({"mood-note"}, withNul).status, 2);
}

}  // namespace
}  // namespace aldercore::tool
