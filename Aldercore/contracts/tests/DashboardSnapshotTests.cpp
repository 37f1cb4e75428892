/*
 * Exercises the dashboard snapshot from two sides: the answers its tiers and rows work out, such
 * as staleness, preferred readings and emptiness, and its JSON form. Text goes through decode into
 * tiers and back through encode, where the result is compared as exact text. Decoding is lenient
 * inside the row lists, where an unreadable row is dropped, and strict around them, where a wrong
 * value fails the whole document with the path to it. Encoding has no such leniency and stops at
 * the first value it cannot write.
 */
#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/contracts/tests/SnapshotFixtures.h"
#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

// The parse result is dereferenced unchecked, so the text must be a readable instant.
Instant at(const char* text) { return *ISO8601::parseInstant(text); }

// Unreadable text leaves here as a DecodingError, which decodingError relies on.
DashboardSnapshot decode(const std::string& text) {
  return JSONCoders::decoder().decode<DashboardSnapshot>(text);
}
std::string encode(const DashboardSnapshot& snapshot) {
  return JSONCoders::encoder().encode(snapshot);
}

// The decoding error `text` fails with; fails the test when it decodes.
DecodingError decodingError(const std::string& text) {
  // Turns the exception into a return value, so that a table row can compare its kind and path.
  // Other exception types pass through and fail the test by themselves.
  try {
    decode(text);
  } catch (const DecodingError& error) {
    return error;
  }
  // ADD_FAILURE is used because FAIL returns from the function without a value, which does not
  // compile in a function that has a result.
  ADD_FAILURE() << "decoded: " << text;
  // Reached only after the failure has been recorded; it merely gives the caller something to
  // compare.
  return DecodingError(DecodingError::Kind::dataCorrupted, "", "");
}

std::vector<std::string> dates(const std::vector<VizDay>& days) {
  std::vector<std::string> result;
  for (const VizDay& day : days) result.push_back(day.date);
  return result;
}

// Varies just the two fields that decide staleness. The fixed ones also determine the id that
// other tests expect, so changing them here changes those expectations.
OnDeviceAggregate aggregate(std::optional<std::string> deadline, std::optional<bool> stale) {
  OnDeviceAggregate row{.date = "2025-01-01",
                        .dataType = "steps",
                        .value = 8000,
                        .unit = "count",
                        .sourceType = "healthkit",
                        .sourceInstanceKey = "iphone-1"};
  row.freshnessDeadline = std::move(deadline);
  row.stale = stale;
  return row;
}

// The order is source instance, date, type, which is not the order in which the fields are
// initialized.
TEST(OnDeviceAggregateTest, IdJoinsSourceDateAndType) {
  EXPECT_EQ(aggregate(std::nullopt, std::nullopt).id(), "iphone-1|2025-01-01|steps");
}

// A readable deadline settles the matter alone and is stale from its own instant on, so equality
// with now counts as stale. The flag is consulted when the deadline is absent or unreadable, and a
// missing flag then means fresh.
TEST(OnDeviceAggregateTest, ADeadlineThatReadsDecidesOtherwiseTheFlag) {
  // The clock is passed in, so the one-second and half-second margins below do not depend on when
  // the test runs.
  const Instant now = at("2025-01-01T12:00:00Z");
  struct Row {
    const char* name;
    std::optional<std::string> deadline;
    std::optional<bool> stale;
    bool expected;
  };
  // With an offset, 13:00:01+01:00 is 12:00:01Z and thus one second ahead. A bare date, or a space
  // in place of the T, does not read as a deadline, so those rows fall through to the flag.
  const Row rows[] = {
      {"no deadline and no flag is fresh", std::nullopt, std::nullopt, false},
      {"no deadline and a stale flag is stale", std::nullopt, true, true},
      {"no deadline and a fresh flag is fresh", std::nullopt, false, false},
      {"a deadline one second past is stale despite the flag", "2025-01-01T11:59:59Z", false, true},
      {"a deadline exactly now is stale", "2025-01-01T12:00:00Z", false, true},
      {"a deadline one second ahead is fresh despite the flag", "2025-01-01T12:00:01Z", true,
       false},
      {"half a second ahead with fractional seconds is fresh", "2025-01-01T12:00:00.500Z", true,
       false},
      {"half a second past with fractional seconds is stale", "2025-01-01T11:59:59.500Z", false,
       true},
      {"a numeric offset is honoured", "2025-01-01T13:00:01+01:00", true, false},
      {"an unreadable deadline falls back to a stale flag", "tomorrow", true, true},
      {"an unreadable deadline falls back to a fresh flag", "2025-01-01", false, false},
      {"an unreadable deadline without a flag is fresh", "2025-01-01 11:00:00", std::nullopt,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(aggregate(row.deadline, row.stale).isStale(now), row.expected);
  }
}

// Two spellings of the same reading can arrive in one day. The first wins when both are set (40
// over 55, 61 over 70), the second fills in when it stands alone, and with neither the answer is
// absent rather than zero.
TEST(HealthDayTest, PrefersTheFirstOfEachPairOfKeys) {
  HealthDay both{
      .date = "2025-01-01", .avgHrv = 40, .hrvAvg = 55, .avgHeartRate = 61, .heartRateAvg = 70};
  EXPECT_EQ(both.hrv(), 40.0);
  EXPECT_EQ(both.heartRate(), 61.0);
  HealthDay second{.date = "2025-01-01", .hrvAvg = 55, .heartRateAvg = 70};
  EXPECT_EQ(second.hrv(), 55.0);
  EXPECT_EQ(second.heartRate(), 70.0);
  HealthDay neither{.date = "2025-01-01", .steps = 100};
  EXPECT_EQ(neither.hrv(), std::nullopt);
  EXPECT_EQ(neither.heartRate(), std::nullopt);
}

// Emptiness depends on there being something in the row lists, not on tiers or lists being
// present. Summary totals and communication maps do not count, so 40 posts in a summary still
// leave the snapshot empty. The correlation tier is the exception: its mere presence counts, even
// with nothing in it.
TEST(DashboardSnapshotTest, OnlyRowsAndACorrelationTierMakeASnapshotNonEmpty) {
  const VizDay day{.date = "2025-01-01", .posts = 3};
  struct Row {
    const char* name;
    DashboardSnapshot snapshot;
    bool expected;
  };
  // The second row has an optional tier without a correlation tier and is empty; the last row adds
  // a blank correlation tier and is not.
  const Row rows[] = {
      {"no tiers at all", {}, true},
      {"empty tiers", {EssentialTier{}, HealthTier{}, OptionalTier{}}, true},
      {"a viz tier with an empty daily list",
       {EssentialTier{.viz = VizTier{.dailyRaw = LossyArray<VizDay>{}}}},
       true},
      {"summary totals and communication maps alone",
       {EssentialTier{
           .viz = VizTier{.summary = VizSummary{.totalPosts = 40, .totalDays = 3}},
           .communication = CommunicationTier{.dailySentiment = {{{"2025-01-01", 0.5}}},
                                              .dailyAbsolutist = {{{"2025-01-01", 0.1}}}}}},
       true},
      {"a health tier with empty lists",
       {std::nullopt, HealthTier{LossyArray<HealthDay>{}, LossyArray<OnDeviceAggregate>{}}},
       true},
      {"one posting day",
       {EssentialTier{.viz = VizTier{.dailyRaw = LossyArray<VizDay>({day})}}},
       false},
      {"one health day",
       {std::nullopt,
        HealthTier{.health = LossyArray<HealthDay>({HealthDay{.date = "2025-01-01"}})}},
       false},
      {"one device aggregate",
       {std::nullopt, HealthTier{.onDeviceAggregatesRaw = LossyArray<OnDeviceAggregate>(
                                     {aggregate(std::nullopt, std::nullopt)})}},
       false},
      {"an empty correlation tier",
       {.optional = OptionalTier{.correlation = CorrelationTier{}}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.snapshot.isEmpty(), row.expected);
  }
}

// Both directions are checked against the same fixture. Comparing the encoded text exactly also
// fixes the order of the keys and the way numbers are written.
TEST(DashboardSnapshotCodingTest, EveryKeyRoundTrips) {
  const DashboardSnapshot expected = fixtures::fullSnapshot();
  EXPECT_EQ(decode(fixtures::kFullSnapshot), expected);
  EXPECT_EQ(encode(expected), fixtures::kFullSnapshot);
}

// Checks that a document without keys decodes to a default snapshot and that encoding adds none.
TEST(DashboardSnapshotCodingTest, AnEmptyObjectHasNoTiers) {
  const DashboardSnapshot snapshot = decode("{}");
  EXPECT_EQ(snapshot, DashboardSnapshot{});
  EXPECT_TRUE(snapshot.isEmpty());
  EXPECT_EQ(encode(snapshot), "{}");
  // Null reads as absent at every level, and absent is never written back as null.
  const DashboardSnapshot nulls =
      decode(R"({"essential":{"viz":{"summary":null,"daily":null},"communication":null},)"
             R"("health":{"health":null,"onDeviceAggregates":null},"optional":null})");
  // The viz and health objects survive because they were present, though empty; the null members
  // and the null optional tier vanish.
  EXPECT_EQ(encode(nulls), R"({"essential":{"viz":{}},"health":{}})");
}

// Rows are judged one at a time. Of the daily list, the first and last survive; the rest lack a
// date, are not objects, or hold a value of the wrong kind, such as posts as text, posts with a
// fraction, or a null among the hours. Of the aggregates, the first lacks its unit and the second
// has text for the stale flag, so one remains.
TEST(DashboardSnapshotCodingTest, UnreadableRowsAreDroppedAndNotWrittenBack) {
  const DashboardSnapshot snapshot = decode(
      R"({"essential":{"viz":{"daily":[{"date":"2025-01-01","posts":2},{"posts":9},42,"day",)"
      R"(null,[],{"date":"2025-01-02","posts":"3"},{"date":"2025-01-03","posts":1.5},)"
      R"({"date":"2025-01-04","posts_by_hour":[1,null]},{"date":"2025-01-05"}]}},)"
      R"("health":{"health":[{"date":7},{"date":"2025-01-01","steps":100,"avg_hrv":40,"hrv_avg":55},)"
      R"({"date":"2025-01-02","hrv_avg":55}],)"
      R"("onDeviceAggregates":[{"date":"2025-01-01","dataType":"steps","value":1,)"
      R"("sourceType":"healthkit","sourceInstanceKey":"a"},)"
      R"({"date":"2025-01-01","dataType":"steps","value":1,"unit":"count",)"
      R"("sourceType":"healthkit","sourceInstanceKey":"a","stale":"yes"},)"
      R"({"date":"2025-01-01","dataType":"steps","value":1,"unit":"count",)"
      R"("sourceType":"healthkit","sourceInstanceKey":"a"}]}})");
  // The asserts stop the test before the optionals are dereferenced below.
  ASSERT_TRUE(snapshot.essential && snapshot.essential->viz);
  EXPECT_EQ(dates(snapshot.essential->viz->daily()),
            (std::vector<std::string>{"2025-01-01", "2025-01-05"}));
  ASSERT_TRUE(snapshot.health);
  const auto& days = snapshot.health->days();
  ASSERT_EQ(days.size(), 2u);
  // This day carries both spellings, 40 and 55, and the first one answers.
  EXPECT_EQ(days[0].hrv(), 40.0);
  EXPECT_EQ(days[1].hrv(), 55.0);
  ASSERT_EQ(snapshot.health->onDeviceAggregates().size(), 1u);
  EXPECT_EQ(snapshot.health->onDeviceAggregates()[0].id(), "a|2025-01-01|steps");
  EXPECT_FALSE(snapshot.isEmpty());

  // The day with both spellings writes both back, since the preference applies on reading hrv()
  // and not to the stored fields. Fields held as doubles gain a decimal point (40 becomes 40.0),
  // while counts such as steps stay whole.
  EXPECT_EQ(encode(snapshot),
            R"({"essential":{"viz":{"daily":[{"date":"2025-01-01","posts":2},)"
            R"({"date":"2025-01-05"}]}},)"
            R"("health":{"health":[{"date":"2025-01-01","steps":100,"avg_hrv":40.0,)"
            R"("hrv_avg":55.0},{"date":"2025-01-02","hrv_avg":55.0}],)"
            R"("onDeviceAggregates":[{"date":"2025-01-01","dataType":"steps","value":1.0,)"
            R"("unit":"count","sourceType":"healthkit","sourceInstanceKey":"a"}]}})");
}

// A number beyond the doubles fails only the row that reads it.
TEST(DashboardSnapshotCodingTest, ARowWithANumberBeyondTheDoublesIsDropped) {
  // The largest double is about 1.8e308, so 1e400 has no finite value; the document itself is
  // still valid JSON and the second day must survive.
  const DashboardSnapshot snapshot =
      decode(R"({"health":{"health":[{"date":"2025-01-01","sleep_hours":1e400},)"
             R"({"date":"2025-01-02","sleep_hours":7.5}]}})");
  ASSERT_TRUE(snapshot.health.has_value());
  ASSERT_EQ(snapshot.health->days().size(), 1u);
  EXPECT_EQ(snapshot.health->days()[0].date, "2025-01-02");
  EXPECT_EQ(snapshot.health->days()[0].sleepHours, 7.5);
}

// Outside the list rows nothing is skipped. A value of the wrong JSON type is a typeMismatch,
// while a number that does not fit its integer field is dataCorrupted. Text that cannot be parsed
// at all is also dataCorrupted, with an empty path because no key has been reached.
TEST(DashboardSnapshotCodingTest, AMalformedTierFailsTheWholeDocumentAtItsPath) {
  struct Row {
    const char* name;
    const char* text;
    DecodingError::Kind kind;
    const char* path;
  };
  // The number 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. The byte
  // \xff cannot occur in UTF-8 text.
  const Row rows[] = {
      {"a document that is not an object", "[]", DecodingError::Kind::typeMismatch, ""},
      {"a tier given as a string", R"({"essential":"viz"})", DecodingError::Kind::typeMismatch,
       "essential"},
      {"a daily list given as an object",
       R"({"essential":{"viz":{"daily":{"date":"2025-01-01"}}}})",
       DecodingError::Kind::typeMismatch, "essential.viz.daily"},
      {"a health list given as a number", R"({"health":{"health":3}})",
       DecodingError::Kind::typeMismatch, "health.health"},
      {"an aggregate list given as a string", R"({"health":{"onDeviceAggregates":"none"}})",
       DecodingError::Kind::typeMismatch, "health.onDeviceAggregates"},
      {"a summary total given as text", R"({"essential":{"viz":{"summary":{"total_posts":"12"}}}})",
       DecodingError::Kind::typeMismatch, "essential.viz.summary.total_posts"},
      {"a summary total with a fraction", R"({"essential":{"viz":{"summary":{"total_days":1.5}}}})",
       DecodingError::Kind::dataCorrupted, "essential.viz.summary.total_days"},
      {"a summary total beyond 64 bits",
       R"({"essential":{"viz":{"summary":{"total_posts":9223372036854775808}}}})",
       DecodingError::Kind::dataCorrupted, "essential.viz.summary.total_posts"},
      {"a sentiment map value given as text",
       R"({"essential":{"communication":{"daily_sentiment":{"2025-01-01":"0.5"}}}})",
       DecodingError::Kind::typeMismatch, "essential.communication.daily_sentiment.2025-01-01"},
      {"a sentiment map given as a list",
       R"({"essential":{"communication":{"daily_absolutist":[0.5]}}})",
       DecodingError::Kind::typeMismatch, "essential.communication.daily_absolutist"},
      {"a correlation coefficient given as a boolean",
       R"({"optional":{"correlation":{"summary":{"correlations":{"posts_vs_sleep":true}}}}})",
       DecodingError::Kind::typeMismatch,
       "optional.correlation.summary.correlations.posts_vs_sleep"},
      {"text that is not JSON", R"({"essential":)", DecodingError::Kind::dataCorrupted, ""},
      {"a document with text after it", "{} {}", DecodingError::Kind::dataCorrupted, ""},
      {"text that is not UTF-8", "{\"essential\":\"\xff\"}", DecodingError::Kind::dataCorrupted,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DecodingError error = decodingError(row.text);
    EXPECT_EQ(error.kind(), row.kind);
    EXPECT_EQ(error.codingPath(), row.path);
  }
}

// A row that cannot be written fails the encoding instead of being dropped, so data is not lost
// silently on the way out.
TEST(DashboardSnapshotCodingTest, EncodingFailsWithTheFirstRowThatCannotBeWritten) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DashboardSnapshot snapshot = fixtures::fullSnapshot();
  // A reference into the snapshot, so that the edits below reach what is encoded.
  auto& days = snapshot.essential->viz->dailyRaw->elements;
  days[1].avgSentiment = nan;
  // A second NaN, in a later row and another field, shows that the error names the first failure
  // in list order.
  days.push_back({.date = "2025-01-03", .absolutistRate = nan});
  try {
    encode(snapshot);
    FAIL() << "encoded a NaN";
  } catch (const EncodingError& error) {
    EXPECT_EQ(error.codingPath(), "essential.viz.daily[1].avg_sentiment");
  }
  // The byte \xc3 opens a two-byte UTF-8 sequence and nothing follows it, so the unit is not valid
  // text.
  snapshot.health->onDeviceAggregatesRaw->elements[0].unit = "\xc3";
  try {
    // The health tier is encoded alone because the NaNs still in the essential tier would fail
    // first. The path therefore starts at the tier's own key, without a leading health.
    JSONCoders::encoder().encode(*snapshot.health);
    FAIL() << "encoded text that is not UTF-8";
  } catch (const EncodingError& error) {
    EXPECT_EQ(error.codingPath(), "onDeviceAggregates[0].unit");
  }
}

}  // namespace
}  // namespace aldercore
