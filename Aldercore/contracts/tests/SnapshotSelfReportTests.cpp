/*
 * Checks how self reports are read from JSON, one at a time and as a list, and written back.
 * Reading is strict about the date and the state, whose absence or wrong type throws, and lenient
 * about the other fields, which become absent when their value can't be used. The list carries
 * this one level up: an unreadable element is dropped and the rest kept, but a value that is no
 * array throws. Most cases are tables whose rows put one JSON value into a small report and name
 * the expected result.
 */
#include "Aldercore/contracts/SnapshotSelfReportList.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace aldercore {
namespace {

// 2024-05-01T08:30:00Z: 19,844 days after 1970-01-01 plus 8.5 hours.
const Instant kMorning = Instant::fromUnixSeconds(1714521600.0 + 8.5 * 3600.0);

// Reads with the shared decoder and lets its DecodingError pass through, which the tests of the
// required fields rely on.
SnapshotSelfReport decode(const std::string& text) {
  return JSONCoders::decoder().decode<SnapshotSelfReport>(text);
}

// The argument may hold several members separated by commas, but has to hold at least one, since
// the comma before it is already written.
std::string withField(const std::string& member) {
  return R"({"date":"2024-05-01","state":"Euthymia",)" + member + "}";
}

TEST(SnapshotSelfReportTest, ADateAndAStateAreEnough) {
  // The state keeps the text it was given: "Manic" is stored and written back as it stands, and
  // only resolvedState maps it to mania. Likewise the absent source resolves to manual without
  // being filled in, so the encoded text gains no key.
  const SnapshotSelfReport report = decode(R"({"date":"2024-05-01","state":"Manic"})");
  EXPECT_EQ(report, (SnapshotSelfReport{.date = "2024-05-01", .state = "Manic"}));
  EXPECT_EQ(report.resolvedState(), BipolarState::mania);
  EXPECT_EQ(report.resolvedSource(), SelfReportSource::manual);
  EXPECT_EQ(JSONCoders::encoder().encode(report), R"({"date":"2024-05-01","state":"Manic"})");
  // Neither the day key nor the state is checked; an unknown state resolves to unknown.
  const SnapshotSelfReport odd = decode(R"({"date":"someday","state":"Elated"})");
  EXPECT_EQ(odd.date, "someday");
  EXPECT_EQ(odd.resolvedState(), BipolarState::unknown);
}

TEST(SnapshotSelfReportTest, OnlyATextDateAndStateAreRequired) {
  struct Row {
    const char* name;
    const char* text;
    DecodingError::Kind kind;
    const char* path;
  };
  // An absent key, a null and a value of the wrong type give three different kinds of error. When
  // the report itself is no object there is no key to name, so the path is empty.
  const Row rows[] = {
      {"no date", R"({"state":"Mania"})", DecodingError::Kind::keyNotFound, "date"},
      {"a numeric date", R"({"date":20240501,"state":"Mania"})", DecodingError::Kind::typeMismatch,
       "date"},
      {"a null state", R"({"date":"2024-05-01","state":null})", DecodingError::Kind::valueNotFound,
       "state"},
      {"a state in a list", R"({"date":"2024-05-01","state":["Mania"]})",
       DecodingError::Kind::typeMismatch, "state"},
      {"a report that is not an object", R"("2024-05-01 Mania")", DecodingError::Kind::typeMismatch,
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      decode(row.text);
      // Reached when nothing was thrown, so a report accepted by mistake fails its row instead of
      // passing unnoticed.
      ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), row.kind);
      EXPECT_EQ(error.codingPath(), row.path);
    }
  }
}

TEST(SnapshotSelfReportTest, ConfidenceTakesIntegersAndRoundsOtherNumbers) {
  // The lower limit, -2^63, is exactly a double, but the upper one, 2^63 - 1, is not: its nearest
  // double is 2^63, already out of range. The largest integer therefore has to be read as an
  // integer and not by way of a double.
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  struct Row {
    const char* name;
    const char* value;
    std::optional<std::int64_t> expected;
  };
  // Halves go away from zero, so 79.5 gives 80 and -79.5 gives -80. The value 0.49999999999999994
  // is the largest double below one half: adding 0.5 and rounding down would give 1, because the
  // sum itself rounds to 1.0. Values of another type aren't converted, not even a text holding a
  // number.
  const Row rows[] = {
      {"an integer is taken", "80", 80},
      {"an integral double is taken", "80.0", 80},
      {"a half rounds up", "79.5", 80},
      {"a half rounds away from zero below zero", "-79.5", -80},
      {"below a half rounds down", "72.4", 72},
      {"one half gives one", "0.5", 1},
      {"just below one half gives zero", "0.49999999999999994", 0},
      {"the smallest integer is taken", "-9223372036854775808", kMin},
      {"the largest integer is taken", "9223372036854775807", kMax},
      {"an integer above the range is absent", "9223372036854775808", std::nullopt},
      {"a double above the range is absent", "1e19", std::nullopt},
      // Its nearest double is -2^63 itself, which is in range.
      {"a number just below the range rounds to the smallest integer", "-9223372036854775809.0",
       kMin},
      {"an integer just below the range rounds to the smallest integer", "-9223372036854775809",
       kMin},
      {"a number beyond the doubles is absent", "1e400", std::nullopt},
      {"a huge double is absent", "1e308", std::nullopt},
      {"a string holding a number is absent", R"("80")", std::nullopt},
      {"null is absent", "null", std::nullopt},
      {"a boolean is absent", "true", std::nullopt},
      {"a list is absent", "[80]", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SnapshotSelfReport report =
        decode(withField(std::string(R"("confidence":)") + row.value));
    EXPECT_EQ(report.confidence, row.expected);
    // An unusable confidence must cost nothing but itself, so the state is checked to have been
    // read as well.
    EXPECT_EQ(report.state, "Euthymia");
  }
}

// Adds a negative number and one with a very long exponent to the case in the table above.
TEST(SnapshotSelfReportTest, AConfidenceBeyondTheDoublesIsAbsent) {
  // The nearest doubles of these are infinite: the report still reads, without them.
  for (const char* value : {"1e400", "-1e400", "123456789e999999999"}) {
    SCOPED_TRACE(value);
    const auto report = JSONCoders::decoder().decode<SnapshotSelfReport>(
        std::string(R"({"date":"2024-05-01","state":"Mania","confidence":)") + value + "}");
    EXPECT_EQ(report.confidence, std::nullopt);
    EXPECT_EQ(report.state, "Mania");
  }
}

TEST(SnapshotSelfReportTest, SourceAndNotesAreTakenOnlyAsText) {
  struct Row {
    const char* name;
    const char* members;
    std::optional<std::string> source;
    std::optional<std::string> notes;
    SelfReportSource resolved;
  };
  // The source keeps its text even when it resolves to manual, so "Keyword" and "watch" are stored
  // unchanged and only the exact "keyword" resolves to itself. In the last row the notes come
  // first, which shows that the member after a refused object is still read.
  const Row rows[] = {
      {"keyword resolves to keyword", R"("source":"keyword","notes":"slept badly")", "keyword",
       "slept badly", SelfReportSource::keyword},
      {"a capital K resolves to manual", R"("source":"Keyword")", "Keyword", std::nullopt,
       SelfReportSource::manual},
      {"other text resolves to manual", R"("source":"watch")", "watch", std::nullopt,
       SelfReportSource::manual},
      {"a numeric source and notes are absent", R"("source":1,"notes":2)", std::nullopt,
       std::nullopt, SelfReportSource::manual},
      {"null source and notes are absent", R"("source":null,"notes":null)", std::nullopt,
       std::nullopt, SelfReportSource::manual},
      {"an object as notes is absent", R"("notes":{"text":"x"},"source":"keyword")", "keyword",
       std::nullopt, SelfReportSource::keyword},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const SnapshotSelfReport report = decode(withField(row.members));
    EXPECT_EQ(report.source, row.source);
    EXPECT_EQ(report.notes, row.notes);
    EXPECT_EQ(report.resolvedSource(), row.resolved);
  }
}

TEST(SnapshotSelfReportTest, ObservedAtReadsInternetDateTimeTextOnly) {
  struct Row {
    const char* name;
    const char* value;
    std::optional<Instant> expected;
  };
  // The offset is subtracted to reach UTC: 10:30 at +02:00 is 08:30. The year limits apply after
  // that step, so the first minute of the year 1 at +00:01 falls into the year before, and
  // 23:59:59 at -00:01 falls into the year 10000. The number 736245000 is the same morning counted
  // from 2001-01-01, and is still refused because it isn't text.
  const Row rows[] = {
      {"whole seconds in UTC", R"("2024-05-01T08:30:00Z")", kMorning},
      {"fractional seconds", R"("2024-05-01T08:30:00.250Z")", kMorning.addingSeconds(0.25)},
      {"a numeric offset", R"("2024-05-01T10:30:00+02:00")", kMorning},
      {"a bare day is absent", R"("2024-05-01")", std::nullopt},
      {"a space for the T is absent", R"("2024-05-01 08:30:00Z")", std::nullopt},
      {"an impossible date is absent", R"("2024-02-30T08:30:00Z")", std::nullopt},
      {"seconds as a number are absent", "736245000", std::nullopt},
      {"an instant before the year 1 in UTC is absent", R"("0001-01-01T00:00:00+00:01")",
       std::nullopt},
      {"an instant after the year 9999 in UTC is absent", R"("9999-12-31T23:59:59-00:01")",
       std::nullopt},
      {"the last second of the year 9999 reads", R"("9999-12-31T23:59:59Z")",
       Instant::fromSecondsSinceReferenceDate(252423993599.0)},
      {"null is absent", "null", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(decode(withField(std::string(R"("observedAt":)") + row.value)).observedAt,
              row.expected);
  }
}

TEST(SnapshotSelfReportTest, EncodesPresentFieldsAndReadsThemBack) {
  const SnapshotSelfReport report{.date = "2024-05-01",
                                  .state = "Hypomania",
                                  .confidence = 70,
                                  .source = "keyword",
                                  .notes = "racing thoughts",
                                  .observedAt = kMorning};
  const std::string text = JSONCoders::encoder().encode(report);
  // Fixes the key order and the form of the instant, which is written in UTC without a fraction
  // when the seconds are whole.
  EXPECT_EQ(text, R"({"date":"2024-05-01","state":"Hypomania","confidence":70,"source":"keyword",)"
                  R"("notes":"racing thoughts","observedAt":"2024-05-01T08:30:00Z"})");
  EXPECT_EQ(decode(text), report);

  // An encoder that writes instants as numbers writes an observedAt that does not read back.
  const std::string numeric =
      JSONEncoder(DateCodingStrategy::secondsSinceReferenceDate).encode(report);
  // kMorning is 1714552200 seconds after 1970; less the 978307200 seconds up to 2001-01-01 this
  // leaves 736245000.
  EXPECT_NE(numeric.find(R"("observedAt":736245000.0)"), std::string::npos) << numeric;
  SnapshotSelfReport withoutInstant = report;
  withoutInstant.observedAt.reset();
  // The default decoder takes the numeric observedAt as absent and keeps all other fields, so
  // nothing is thrown and the loss shows only in the comparison.
  EXPECT_EQ(decode(numeric), withoutInstant);
}

TEST(SnapshotSelfReportListTest, KeepsReadableReportsInOrder) {
  // Of the seven elements the first and the last survive. The text "high" costs the first its
  // confidence but not its place, whereas the second lacks the required date and is dropped whole.
  const auto list = JSONCoders::decoder().decode<SnapshotSelfReportList>(
      R"([{"date":"2024-05-01","state":"Manic","confidence":"high"},{"state":"Mania"},42,null,)"
      R"("Mania",[],{"date":"2024-05-02","state":"Euthymia","confidence":79.5}])");
  EXPECT_EQ(list.reports, (std::vector<SnapshotSelfReport>{
                              {.date = "2024-05-01", .state = "Manic"},
                              {.date = "2024-05-02", .state = "Euthymia", .confidence = 80},
                          }));
  // An empty array is a valid list without reports, not an error.
  EXPECT_TRUE(JSONCoders::decoder().decode<SnapshotSelfReportList>("[]").reports.empty());
}

// A number beyond the doubles fails its element alone, as any other unreadable value.
TEST(SnapshotSelfReportListTest, AnElementThatIsANumberBeyondTheDoublesIsSkipped) {
  // The same kind of number has two effects: as an element it removes that element, as a
  // confidence it removes just the field.
  const auto list = JSONCoders::decoder().decode<SnapshotSelfReportList>(
      R"([1e400,{"date":"2024-05-02","state":"Euthymia","confidence":-1e400}])");
  EXPECT_EQ(list.reports,
            (std::vector<SnapshotSelfReport>{{.date = "2024-05-02", .state = "Euthymia"}}));
}

// The leniency towards elements doesn't extend to the list itself. A single report isn't wrapped
// into a list, a text containing brackets isn't parsed, and null is a type mismatch here, unlike
// the null state of a report, which gives valueNotFound.
TEST(SnapshotSelfReportListTest, OnlyAnArrayIsAList) {
  for (const char* text :
       {R"({"reports":[]})", R"({"date":"2024-05-01","state":"Mania"})", "null", R"("[]")"}) {
    SCOPED_TRACE(text);
    try {
      JSONCoders::decoder().decode<SnapshotSelfReportList>(text);
      ADD_FAILURE() << "decoded";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), DecodingError::Kind::typeMismatch);
      EXPECT_EQ(error.codingPath(), "");
    }
  }
}

}  // namespace
}  // namespace aldercore
