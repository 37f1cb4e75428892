#include "Aldercore/tool/JSONWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

using Json = nlohmann::ordered_json;

std::string text(const Json& value) {
  std::string out;
  appendJSON(value, out);
  return out;
}

TEST(JSONWriterTest, WritesDoublesInTheirShortestExactForm) {
  struct Row {
    const char* name;
    double value;
    const char* expected;
  };
  const std::vector<Row> rows = {
      // The JSON library's own printer writes -25.723487687117782 here.
      {"a double the JSON library writes with a needless 17th digit", -25.72348768711778,
       "-25.72348768711778"},
      {"a tenth", 0.1, "0.1"},
      {"a sum that is not a tenth keeps its digits", 0.1 + 0.2, "0.30000000000000004"},
      {"a whole number keeps a decimal point", 50.0, "50.0"},
      {"a large whole number", 212597150371158.0, "212597150371158.0"},
      {"negative zero", -0.0, "-0.0"},
      {"a number shorter in exponent form", 1e21, "1e+21"},
      {"a tiny number", 5e-324, "5e-324"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text(Json(row.value)), row.expected);
    EXPECT_EQ(Json::parse(text(Json(row.value))).get<double>(), row.value);
  }
}

TEST(JSONWriterTest, KeepsIntegersKeyOrderAndTheOtherValues) {
  Json value = Json::object();
  value["zebra"] = 1;
  value["apple"] = -9223372036854775807LL - 1;
  value["max"] = 18446744073709551615ULL;
  value["list"] = Json::array({true, false, nullptr, Json::array(), Json::object()});
  EXPECT_EQ(text(value), R"({"zebra":1,"apple":-9223372036854775808,"max":18446744073709551615,)"
                         R"("list":[true,false,null,[],{}]})");
}

TEST(JSONWriterTest, EscapesStringsAndReplacesWhatIsNotUTF8) {
  struct Row {
    const char* name;
    std::string value;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {"plain text as it is", "Mixed Episode", R"("Mixed Episode")"},
      {"quotes and backslashes", R"(Keyword detected: "high" \o/)",
       R"("Keyword detected: \"high\" \\o/")"},
      {"control characters", "a\nb\tc\x01", R"("a\nb\tc\u0001")"},
      {"UTF-8 stays as it is", "caf\u00e9 \U0001F600", "\"caf\u00e9 \U0001F600\""},
      {"a byte that is not UTF-8 becomes U+FFFD", "ab\xff", "\"ab\xef\xbf\xbd\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text(Json(row.value)), row.expected);
    EXPECT_EQ(text(Json::object({{row.value, 1}})), std::string("{") + row.expected + ":1}");
  }
}

}  // namespace
}  // namespace aldercore::tool
