/*
 * Pins down the JSON text of the sync contracts, read and written through the shared encoder and
 * decoder. Accepted input is checked by exact text or by a round trip back to an equal object.
 * Refused input must throw a DecodingError, in most cases with a coding path that names the faulty
 * field. The record built by steps() is the common starting point: tests copy it, fill in more
 * fields and nest it in a request.
 */
#include "Aldercore/contracts/SyncRecord.h"
#include "Aldercore/contracts/SyncRequest.h"
#include "Aldercore/contracts/SyncResponse.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <string>

namespace aldercore {
namespace {

const JSONEncoder& encoder() { return JSONCoders::encoder(); }
const JSONDecoder& decoder() { return JSONCoders::decoder(); }

constexpr Instant kMorning = Instant::fromUnixSeconds(1772352900);  // 2026-03-01T08:15:00Z

// Leaves value, stringValue, unit and metadata unset. Expected texts in the record and request
// tests spell out fields set here, so a change here must be carried over to them.
SyncRecord steps() {
  return {.dataType = SyncRecord::DataType::stepsDaily,
          .source = SyncRecord::Origin::watch,
          .deviceId = "watch-7",
          .sampleUuid = "0C7A1F52-6B1E-4B8D-9E3A-5D2F8C4B7A10",
          .capturedAt = kMorning,
          .tzIdentifier = "America/New_York"};
}

TEST(SyncRecordTest, WritesOnlyTheSixRequiredKeysWhenNothingElseIsSet) {
  // Comparing the whole text also fixes the order of the keys and shows that unset fields are left
  // out rather than written as null.
  EXPECT_EQ(encoder().encode(steps()),
            R"({"dataType":"steps_daily","source":"watch","deviceId":"watch-7",)"
            R"("sampleUuid":"0C7A1F52-6B1E-4B8D-9E3A-5D2F8C4B7A10",)"
            R"("capturedAt":"2026-03-01T08:15:00Z","tzIdentifier":"America/New_York"})");

  SyncRecord full = steps();
  full.value = 8421.0;
  full.stringValue = "Euthymia";
  full.unit = "count";
  // The empty value of "a" has to come back as an empty string, not as a missing key.
  full.metadata = std::map<std::string, std::string>{{"app", "Health"}, {"a", ""}};
  const auto decoded = decoder().decode<SyncRecord>(encoder().encode(full));
  EXPECT_EQ(decoded, full);
  // Catches a field whose two values compare equal but are written differently.
  EXPECT_EQ(encoder().encode(decoded), encoder().encode(full));
}

TEST(SyncRecordTest, MetadataComparesAsAMap) {
  // The text stops right after the metadata colon, so each use appends the map and then the brace
  // that closes the record.
  const char* const prefix =
      R"({"dataType":"mood_selfreport","source":"manual","deviceId":"d","sampleUuid":"s",)"
      R"("capturedAt":"2026-03-01T08:15:00Z","tzIdentifier":"UTC","metadata":)";
  const auto one = decoder().decode<SyncRecord>(std::string(prefix) + R"({"b":"2","a":"1"}})");
  const auto other = decoder().decode<SyncRecord>(std::string(prefix) + R"({"a":"1","b":"2"}})");
  EXPECT_EQ(one, other);
  EXPECT_NE(one, decoder().decode<SyncRecord>(std::string(prefix) + R"({"a":"1"}})"));
  EXPECT_NE(one, decoder().decode<SyncRecord>(std::string(prefix) + R"({"a":"1","b":"3"}})"));
  EXPECT_EQ(one.dataType, SyncRecord::DataType::moodSelfreport);
}

TEST(SyncRecordTest, DecodesOnlyTheExactRawValues) {
  const auto withType = [](const std::string& dataType, const std::string& source) {
    return R"({"dataType":")" + dataType + R"(","source":")" + source +
           R"(","deviceId":"d","sampleUuid":"s","capturedAt":"2026-03-01T08:15:00Z",)"
           R"("tzIdentifier":"UTC"})";
  };
  const char* const dataTypes[] = {"steps_daily",    "sleep_minutes_daily",  "hrv_ms_daily_avg",
                                   "spo2_daily_avg", "hr_resting_daily_avg", "mood_selfreport"};
  const auto cases = allCases<SyncRecord::DataType>();
  // Ends the test on a mismatch, because the loop below indexes dataTypes by position in cases.
  // The two lists must agree in order as well as in length.
  ASSERT_EQ(cases.size(), std::size(dataTypes));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(decoder().decode<SyncRecord>(withType(dataTypes[i], "ios")).dataType, cases[i])
        << dataTypes[i];
  }
  EXPECT_EQ(decoder().decode<SyncRecord>(withType("steps_daily", "manual")).source,
            SyncRecord::Origin::manual);

  struct Row {
    const char* name;
    // Owns its characters, since withType returns a temporary string that a plain pointer would
    // outlive.
    std::string text;
    const char* path;
  };
  // Each row has a single fault in an otherwise complete record, so only one coding path can be
  // right.
  const Row rejected[] = {
      {"a second underscore inside selfreport", withType("mood_self_report", "ios"), "dataType"},
      {"a capital letter in the data type", withType("Mood_selfreport", "ios"), "dataType"},
      {"a source in capital letters", withType("steps_daily", "iOS"), "source"},
      {"a source that is not one of the three", withType("steps_daily", "android"), "source"},
      {"metadata with a number value",
       R"({"dataType":"steps_daily","source":"ios","deviceId":"d","sampleUuid":"s",)"
       R"("capturedAt":"2026-03-01T08:15:00Z","tzIdentifier":"UTC","metadata":{"k":1}})",
       "metadata.k"},
      {"a missing time zone",
       R"({"dataType":"steps_daily","source":"ios","deviceId":"d","sampleUuid":"s",)"
       R"("capturedAt":"2026-03-01T08:15:00Z"})",
       "tzIdentifier"},
  };
  for (const Row& row : rejected) {
    SCOPED_TRACE(row.name);
    try {
      decoder().decode<SyncRecord>(row.text);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "decoded " << row.text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.codingPath(), row.path) << error.what();
    }
  }
}

TEST(SyncRequestTest, CarriesItsRecordsAndNamesTheFaultyOne) {
  SyncRecord mood = steps();
  mood.dataType = SyncRecord::DataType::moodSelfreport;
  mood.stringValue = "Hypomania";
  const SyncRequest request{.records = {steps(), mood}};
  const std::string text = encoder().encode(request);
  // A backward search starting at 0 can match only at the very front, which makes this a
  // starts-with test.
  EXPECT_EQ(text.rfind(R"({"records":[{"dataType":"steps_daily",)", 0), 0u) << text;
  EXPECT_EQ(decoder().decode<SyncRequest>(text), request);
  EXPECT_EQ(encoder().encode(SyncRequest{}), R"({"records":[]})");

  std::string badSecond = text;
  // The last match belongs to the second record. The 16 characters replaced are the quoted key
  // (8), the colon (1) and the quoted value (7).
  badSecond.replace(badSecond.rfind(R"("source":"watch")"), 16, R"("source":"phone")");
  try {
    decoder().decode<SyncRequest>(badSecond);
    ADD_FAILURE() << "decoded " << badSecond;
  } catch (const DecodingError& error) {
    EXPECT_EQ(error.codingPath(), "records[1].source") << error.what();
  }
  // An empty request is written with an explicit empty list; leaving the key out is an error, not
  // another way to say empty.
  EXPECT_THROW(decoder().decode<SyncRequest>("{}"), DecodingError);
}

TEST(SyncResponseTest, ListsTheRejectedRecordsAndRequiresTheList) {
  EXPECT_EQ(decoder().decode<SyncResponse>(R"({"accepted":0,"rejected":[]})"), SyncResponse{});

  // The second rejection has an empty reason, which must still be written, because decoding
  // requires the key.
  const SyncResponse response{
      .accepted = 3,
      .rejected = {{.index = 1, .reason = "value out of range"}, {.index = 4, .reason = ""}}};
  EXPECT_EQ(encoder().encode(response),
            R"({"accepted":3,"rejected":[{"index":1,"reason":"value out of range"},)"
            R"({"index":4,"reason":""}]})");
  EXPECT_EQ(decoder().decode<SyncResponse>(encoder().encode(response)), response);

  struct Row {
    const char* name;
    const char* text;
    const char* path;
  };
  // Paths count list positions from zero. An index of 0.5 must be refused rather than cut down to
  // 0.
  const Row rejected[] = {
      {"no rejected list", R"({"accepted":3})", "rejected"},
      {"a rejection without a reason", R"({"accepted":3,"rejected":[{"index":1}]})",
       "rejected[0].reason"},
      {"a fractional index", R"({"accepted":3,"rejected":[{"index":0.5,"reason":"x"}]})",
       "rejected[0].index"},
      {"a count written as text", R"({"accepted":"3","rejected":[]})", "accepted"},
  };
  for (const Row& row : rejected) {
    SCOPED_TRACE(row.name);
    try {
      decoder().decode<SyncResponse>(row.text);
      ADD_FAILURE() << "decoded " << row.text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.codingPath(), row.path) << error.what();
    }
  }
}

}  // namespace
}  // namespace aldercore
