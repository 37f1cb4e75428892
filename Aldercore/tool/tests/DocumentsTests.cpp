#include "Aldercore/tool/Documents.h"
#include "Aldercore/tool/tests/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

// A blank line gives a blank line (so that output lines stay aligned with input lines),
// and a fault in a line's text is placed within that line.
TEST(DocumentsTest, JsonlGivesOneLinePerLineAndGoesOnAfterABadOne) {
  const ToolRun run = runTool({"mood-note", "--jsonl"},
                              "{\"text\":\"I ALWAYS fail\"}\n"
                              "{\"text\":42}\n"
                              "\n"
                              "{\"text\":\n"
                              "{\"text\":\"\"}\r\n"
                              "{\"text\":\"\",\"mood\":1}\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.out,
      "{\"sentiment\":-0.4588,\"absolutistRatio\":0.3333,\"length\":13.0}\n"
      "{\"error\":{\"line\":2,\"path\":\"text\",\"message\":\"expected a string but found a "
      "number\"}}\n"
      "\n"
      "{\"error\":{\"line\":4,\"message\":\"the text is not valid JSON: a value is missing, at "
      "the end of the text\"}}\n"
      "{\"sentiment\":0.0,\"absolutistRatio\":0.0,\"length\":0.0}\n"
      "{\"error\":{\"line\":6,\"path\":\"mood\",\"message\":\"not an argument here; the keys "
      "are \\\"text\\\"\"}}\n");
  EXPECT_EQ(run.err, "");
}

TEST(DocumentsTest, JsonlSucceedsWhenEveryLineDoes) {
  const ToolRun run = runTool({"mood-note", "--jsonl"}, "{\"text\":\"\"}\n{\"text\":\"\"}");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "{\"sentiment\":0.0,\"absolutistRatio\":0.0,\"length\":0.0}\n"
            "{\"sentiment\":0.0,\"absolutistRatio\":0.0,\"length\":0.0}\n");

  const ToolRun empty = runTool({"mood-note", "--jsonl"}, "");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
}

TEST(DocumentsTest, AWholeDocumentMaySpanLines) {
  const ToolRun run = runTool({"mood-note"}, "{\n  \"text\": \"I ALWAYS fail\"\n}\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "{\"sentiment\":-0.4588,\"absolutistRatio\":0.3333,\"length\":13.0}\n");
  // A second document after the first is not one document.
  EXPECT_EQ(runTool({"mood-note"}, "{\"text\":\"\"}\n{\"text\":\"\"}\n").status, 2);
}

// A stream buffer whose device fails after `good` characters, as a disk or a pipe can.
class FailingBuffer : public std::streambuf {
public:
  explicit FailingBuffer(std::string good) : m_good(std::move(good)) {
    setg(m_good.data(), m_good.data(), m_good.data() + m_good.size());
  }

protected:
  int_type underflow() override { throw std::runtime_error("read failed"); }
  int_type overflow(int_type) override { return traits_type::eof(); }

private:
  std::string m_good;
};

TEST(DocumentsTest, AFailingReadOrWriteIsAnIOFailure) {
  const auto found =
      std::find_if(subcommands().begin(), subcommands().end(),
                   [](const Subcommand* command) { return command->name == "mood-note"; });
  ASSERT_NE(found, subcommands().end());
  const Subcommand& moodNote = **found;
  const Invocation invocation({});
  for (const bool lines : {false, true}) {
    SCOPED_TRACE(lines ? "lines" : "one document");
    const auto runOn = [&](std::istream& in, std::ostream& out, std::ostream& err) {
      return lines ? runLines(moodNote, invocation, in, out, err)
                   : runDocument(moodNote, invocation, in, out, err);
    };

    FailingBuffer failingInput("{\"text\":\"\"}\n{\"te");
    std::istream in(&failingInput);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runOn(in, out, err), kIOFailure);
    EXPECT_EQ(err.str(), "aldercore mood-note: cannot read the input\n");

    std::istringstream goodInput("{\"text\":\"\"}\n");
    FailingBuffer failingOutput("");
    std::ostream brokenOut(&failingOutput);
    std::ostringstream writeErr;
    EXPECT_EQ(runOn(goodInput, brokenOut, writeErr), kIOFailure);
    EXPECT_EQ(writeErr.str(), "aldercore mood-note: cannot write the result to standard output\n");
  }
}

}  // namespace
}  // namespace aldercore::tool

namespace aldercore::tool {
namespace {

TEST(DocumentsTest, KeysThatNoRecordDeclaresAreReportedOrRefusedWhenStrict) {
  const std::string day =
      R"({"date":"2024-03-10","sleep_hours":3.5,"posts":20,"sentiment":0.1,"steps":9000)";
  struct Row {
    const char* name;
    std::string input;
    std::string warning;  // after "aldercore classify: "
    std::string error;    // with --strict
  };
  const std::vector<Row> rows = {
      {"a misspelt key, with the nearest known one",
       R"({"days":[)" + day + "}," + day + R"(,"sentiment_stddev":0.5}]})",
       "days[1]: sentiment_stddev is not a field of DailyMetrics and was ignored; did you mean "
       "sentiment_stdev?",
       "days[1]: sentiment_stddev is not a field of DailyMetrics; did you mean sentiment_stdev?"},
      {"a swapped pair of letters", R"({"day":)" + day + R"(,"avg_hvr":null}})",
       "day: avg_hvr is not a field of DailyMetrics and was ignored; did you mean avg_hrv?",
       "day: avg_hvr is not a field of DailyMetrics; did you mean avg_hrv?"},
      {"a key near nothing", R"({"day":)" + day + R"(,"weather":"rain"}})",
       "day: weather is not a field of DailyMetrics and was ignored",
       "day: weather is not a field of DailyMetrics"},
      {"a day key that names no day",
       R"({"day":{"date":"2024-02-30","sleep_hours":7,"posts":1,"sentiment":0,"steps":1}})",
       "day.date: 2024-02-30 is not a calendar day and was read as given",
       "day.date: 2024-02-30 is not a calendar day"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ToolRun lenient = runTool({"classify"}, row.input);
    EXPECT_EQ(lenient.status, 0);
    EXPECT_NE(lenient.out, "");
    EXPECT_EQ(lenient.err, "aldercore classify: " + row.warning + "\n");

    const ToolRun strict = runTool({"classify", "--strict"}, row.input);
    EXPECT_EQ(strict.status, 2);
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, "aldercore classify: " + row.error + "\n");
  }
}

TEST(DocumentsTest, JsonlReportsIgnoredKeysByLineAndRefusesThemWhenStrict) {
  const std::string line =
      R"({"day":{"date":"2024-03-10","sleep_hours":7,"posts":1,"sentiment":0,"steps":1,)"
      R"("step":2}})"
      "\n";
  const ToolRun strict = runTool({"classify", "--jsonl", "--strict"}, line);
  EXPECT_EQ(strict.status, 2);
  EXPECT_EQ(strict.out,
            R"({"error":{"line":1,"path":"day","message":"step is not a field of DailyMetrics; )"
            R"(did you mean steps?"}})"
            "\n");
  const ToolRun lenient = runTool({"classify", "--jsonl"}, "\n" + line);
  EXPECT_EQ(lenient.status, 0);
  EXPECT_EQ(lenient.out.substr(0, 2), "\n{");
  EXPECT_EQ(lenient.err,
            "aldercore classify: line 2: day: step is not a field of DailyMetrics and was "
            "ignored; did you mean steps?\n");
}

}  // namespace
}  // namespace aldercore::tool
