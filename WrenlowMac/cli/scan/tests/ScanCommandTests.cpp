#include "Aldercore/foundations/ISO8601.h"
#include "WrenlowMac/cli/scan/ScanCommand.h"
#include "WrenlowMac/core/testsupport/TestDatabase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace wrenlow {
namespace {

using aldercore::Instant;
using Arguments = std::vector<std::string_view>;

Instant at(const std::string& text) {
  const auto instant = aldercore::ISO8601::parseInstant(text);
  EXPECT_TRUE(instant) << text;
  return instant.value_or(Instant{});
}

std::int64_t seconds(const std::string& text) {
  return static_cast<std::int64_t>(at(text).secondsSinceReferenceDate);
}

struct AcceptCase {
  std::string name;
  Arguments arguments;
  int days;
  bool json;
  std::optional<std::filesystem::path> database;
  std::optional<Instant> now;
};

TEST(ScanCommand, ReadsItsOptions) {
  const std::vector<AcceptCase> accepted = {
      {"nothing given means 90 days, a table, the default database and now",
       {},
       90,
       false,
       std::nullopt,
       std::nullopt},
      {"the shortest window", {"--days", "1"}, 1, false, std::nullopt, std::nullopt},
      {"the longest window", {"--days", "365"}, 365, false, std::nullopt, std::nullopt},
      {"every option at once",
       {"--json", "--database", "/tmp/chat.db", "--now", "2025-03-31T12:00:00+02:00", "--days",
        "30"},
       30,
       true,
       "/tmp/chat.db",
       at("2025-03-31T10:00:00Z")},
      {"an instant with fractional seconds",
       {"--now", "2025-03-31T10:00:00.250Z"},
       90,
       false,
       std::nullopt,
       Instant::fromSecondsSinceReferenceDate(at("2025-03-31T10:00:00Z").secondsSinceReferenceDate +
                                              0.25)},
  };
  for (const auto& row : accepted) {
    SCOPED_TRACE(row.name);
    const auto parsed = ScanCommand::parseArguments(row.arguments);
    ASSERT_TRUE(std::holds_alternative<ScanCommand::Options>(parsed));
    const auto& options = std::get<ScanCommand::Options>(parsed);
    EXPECT_EQ(options.days, row.days);
    EXPECT_EQ(options.json, row.json);
    EXPECT_EQ(options.database, row.database);
    EXPECT_EQ(options.now, row.now);
    EXPECT_FALSE(options.help);
  }

  const std::vector<std::pair<std::string, Arguments>> rejected = {
      {"no days", {"--days", "0"}},
      {"a day more than a year", {"--days", "366"}},
      {"negative days", {"--days", "-5"}},
      {"days that are not a number", {"--days", "ninety"}},
      {"days with something after the number", {"--days", "30d"}},
      {"days larger than any integer", {"--days", "99999999999999999999"}},
      {"days without a value", {"--days"}},
      {"a database without a path", {"--database"}},
      {"an instant that is not ISO 8601", {"--now", "yesterday"}},
      {"an instant without its zone", {"--now", "2025-03-31T10:00:00"}},
      {"an unknown flag", {"--verbose"}},
      {"a stray argument", {"chat.db"}},
  };
  for (const auto& [name, arguments] : rejected) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(
        std::holds_alternative<ScanCommand::UsageError>(ScanCommand::parseArguments(arguments)));
  }
}

const MessagesScanSummary kTwoDays{
    30,
    at("2025-03-31T10:00:00Z"),
    {{"2025-03-29", 3, 10, 2, 1, 3.5}, {"2025-03-30", 12345, 0, 1, 0, std::nullopt}}};

TEST(ScanCommand, WritesJSONWithItsFieldsInOrderAndNoAbsentAverage) {
  EXPECT_EQ(ScanCommand::summaryJSON(kTwoDays).dump(),
            "{\"requestedDays\":30,\"scannedAt\":\"2025-03-31T10:00:00Z\",\"daily\":["
            "{\"date\":\"2025-03-29\",\"sentCount\":3,\"receivedCount\":10,"
            "\"activeConversationCount\":2,\"lateNightCount\":1,\"averageMessageLength\":3.5},"
            "{\"date\":\"2025-03-30\",\"sentCount\":12345,\"receivedCount\":0,"
            "\"activeConversationCount\":1,\"lateNightCount\":0}]}");
}

TEST(ScanCommand, WritesTotalsAndEveryDayAsATable) {
  EXPECT_EQ(ScanCommand::summaryTable(kTwoDays),
            "Messages activity over 30 days up to 2025-03-31T10:00:00Z\n"
            "Active days: 2  Sent: 12348  Received: 10  Late night: 1\n"
            "\n"
            "Date          Sent  Received  Conversations  Late night  Average length\n"
            "2025-03-29       3        10              2           1             3.5\n"
            "2025-03-30   12345         0              1           0               -\n");
  EXPECT_EQ(ScanCommand::summaryTable({90, at("2025-03-31T10:00:00Z"), {}}),
            "Messages activity over 90 days up to 2025-03-31T10:00:00Z\n"
            "Active days: 0  Sent: 0  Received: 0  Late night: 0\n"
            "No Messages activity was found in the selected window.\n");
}

struct RunCase {
  std::string name;
  std::function<void(const std::filesystem::path&)> make;
  Arguments extra;
  int status;
  std::string out;
  std::string err;
};

TEST(ScanCommand, RunsTheScanAndReportsFailuresWithTheirTexts) {
  const auto sample = [](const std::filesystem::path& path) {
    testsupport::writeMessagesDatabase(
        path, {{1, seconds("2025-03-30T01:15:00Z"), true, "hello", {3}},
               {2, seconds("2025-03-30T12:00:00Z") * 1000000000, false, "hi", {3, 8}},
               {3, seconds("2025-03-31T09:00:00Z"), false, std::nullopt, {}},
               {4, seconds("2025-02-28T09:00:00Z"), false, "too old", {3}}});
  };
  const std::vector<RunCase> cases = {
      {"a readable database as JSON",
       sample,
       {"--days", "30", "--json"},
       0,
       "{\"requestedDays\":30,\"scannedAt\":\"2025-03-31T10:00:00Z\",\"daily\":["
       "{\"date\":\"2025-03-30\",\"sentCount\":1,\"receivedCount\":1,"
       "\"activeConversationCount\":1,\"lateNightCount\":1,\"averageMessageLength\":3.5},"
       "{\"date\":\"2025-03-31\",\"sentCount\":0,\"receivedCount\":1,"
       "\"activeConversationCount\":1,\"lateNightCount\":0}]}\n",
       ""},
      {"a readable database as a table",
       sample,
       {"--days", "1"},
       0,
       "Messages activity over 1 day up to 2025-03-31T10:00:00Z\n"
       "Active days: 2  Sent: 0  Received: 2  Late night: 0\n"
       "\n"
       "Date          Sent  Received  Conversations  Late night  Average length\n"
       "2025-03-30       0         1              1           0             2.0\n"
       "2025-03-31       0         1              1           0               -\n",
       ""},
      {"no database at the path",
       [](const auto&) {},
       {},
       1,
       "",
       "Solvane can\u2019t read Messages yet. Enable Full Disk Access, then try again.\n"},
      {"a folder at the path",
       [](const auto& path) { std::filesystem::create_directory(path); },
       {},
       1,
       "",
       "Messages history isn\u2019t available on this Mac.\n"},
      {"a database of another layout",
       [](const auto& path) {
         testsupport::writeMessagesDatabase(path, {}, {.withChatMessageJoin = false});
       },
       {},
       1,
       "",
       "This version of the Messages database isn\u2019t supported yet.\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    testsupport::TemporaryFolder folder;
    const std::string path = (folder / "chat.db").string();
    row.make(path);
    const auto filesBefore = testsupport::listFolder(folder.path());
    Arguments arguments = {"--database", path, "--now", "2025-03-31T10:00:00Z"};
    arguments.insert(arguments.end(), row.extra.begin(), row.extra.end());
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ScanCommand::run(arguments, out, err), row.status);
    EXPECT_EQ(out.str(), row.out);
    EXPECT_EQ(err.str(), row.err);
    EXPECT_EQ(testsupport::listFolder(folder.path()), filesBefore) << "a scan writes no file";
  }
}

TEST(ScanCommand, AnswersUsageErrorsAndHelpWithoutScanning) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(ScanCommand::run({"--days", "366", "--database", "/nonexistent/chat.db"}, out, err), 2);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(),
            "wrenlow-scan: --days takes a whole number from 1 to 365, not \"366\"\n"
            "usage: wrenlow-scan [--days N] [--json] [--database PATH] [--now INSTANT]\n");

  std::ostringstream helpOut;
  std::ostringstream helpErr;
  EXPECT_EQ(ScanCommand::run({"--help", "--database", "/nonexistent/chat.db"}, helpOut, helpErr),
            0);
  EXPECT_EQ(helpOut.str().rfind(std::string(ScanCommand::kUsage) + "\n\n", 0), 0u);
  EXPECT_NE(helpOut.str().find("--now INSTANT"), std::string::npos);
  EXPECT_EQ(helpErr.str(), "");
}

TEST(ScanCommand, AResultThatCannotBeWrittenIsAFailure) {
  testsupport::TemporaryFolder folder;
  testsupport::writeMessagesDatabase(folder / "chat.db", {});
  const std::string path = (folder / "chat.db").string();
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  std::ostringstream err;
  EXPECT_EQ(ScanCommand::run({"--database", path, "--json"}, out, err), 1);
  EXPECT_EQ(err.str(), "wrenlow-scan: the result could not be written\n");
}

}  // namespace
}  // namespace wrenlow
