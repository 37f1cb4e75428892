/*
 * Checks how a signal contract is validated, searched and carried through JSON, and that the
 * signal groups match their raw texts. The validation cases start from a contract that passes,
 * change a copy and compare the whole list of issues, so a surplus issue or a changed order fails
 * as surely as a lost one. The expected data types come from a handwritten list instead of the
 * code under test, which keeps the two independent. Malformed JSON is judged by the kind and the
 * coding path of the error it throws.
 */
#include "Aldercore/contracts/IOSAggregateSignalContract.h"
#include "Aldercore/contracts/SignalGroup.h"
#include "Aldercore/contracts/SignalProcessingContract.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace aldercore {
namespace {

using Issues = std::vector<std::string>;
using EmissionSets = std::map<std::string, std::vector<std::string>>;

const JSONEncoder& encoder() { return JSONCoders::encoder(); }
const JSONDecoder& decoder() { return JSONCoders::decoder(); }

// Every aggregate data type in byte-wise order, written out by hand.
const std::vector<std::string> kSortedAggregateTypes = {
    "active_energy_kcal_daily",
    "calendar_busy_minutes_daily",
    "calendar_event_count_daily",
    "calendar_late_night_event_count_daily",
    "exercise_minutes_daily",
    "motion_active_minutes_daily",
    "photo_count_daily",
    "stand_hours_daily",
    "weather_code_daily",
    "weather_daylight_minutes_daily",
    "weather_precipitation_mm_daily",
    "weather_sunshine_minutes_daily",
    "weather_temperature_max_c_daily",
    "weather_temperature_min_c_daily",
    "workout_count_daily",
    "workout_late_evening_minutes_daily",
    "workout_minutes_daily",
    "workout_type_diversity_daily",
};

// The defaults describe an aggregate that passes validation, so a test names just the value it
// wants to break. The bounds, the integer flag, the per-source postures and the unevaluated reason
// stay unset.
SignalProcessingContractEntry signal(std::string dataType,
                                     std::string retention = "until_source_erasure",
                                     std::string posture = "shadow") {
  return {.dataType = std::move(dataType),
          .displayName = "A signal",
          .sources = {"calendar"},
          .valueKind = "count",
          .unit = "count",
          .consentTier = "context",
          .retention = std::move(retention),
          .backfill = "none",
          .localProcessing = "allowed",
          .cloudSync = "allowed",
          .serverProcessing = "allowed",
          .classifierPosture = std::move(posture),
          .eraseScope = "source_instance"};
}

// A valid contract: every aggregate listed once, an empty "ios" emission set.
SignalProcessingContract validContract() {
  // The "ios" key has to be present even though its list is empty: without the key validation
  // reports a missing emission set, while an empty list demands no signals.
  SignalProcessingContract contract{.schemaVersion = 2,
                                    .collectorEmissionSets = EmissionSets{{"ios", {}}}};
  for (const auto& dataType : kSortedAggregateTypes) contract.signals.push_back(signal(dataType));
  return contract;
}

// Takes the contract by value, so the change works on a copy and a table row can build its variant
// within one expression.
SignalProcessingContract with(SignalProcessingContract contract,
                              const std::function<void(SignalProcessingContract&)>& change) {
  change(contract);
  return contract;
}

// Returns a reference into contract.signals, so an edit lands in the contract itself. The
// reference holds until the vector grows or loses elements. With duplicates it is the first entry
// that is returned.
SignalProcessingContractEntry& entryFor(SignalProcessingContract& contract,
                                        std::string_view dataType) {
  for (auto& entry : contract.signals) {
    if (entry.dataType == dataType) return entry;
  }
  // Throwing keeps a misspelled data type from leaving the contract unchanged and its row testing
  // nothing.
  throw std::logic_error("no entry for " + std::string(dataType));
}

// The rows follow the order of the checks: schema version, iOS emission set, emissions without a
// signal, then the aggregates one by one. An unsupported version or a missing emission ends the
// check with that single issue, while the aggregates can yield several issues together.
TEST(IOSAggregateSignalContractTest, ReportsEachIssueInItsOrder) {
  Issues allMissing;
  for (const auto& dataType : kSortedAggregateTypes) allMissing.push_back("missing:" + dataType);

  struct Row {
    const char* name;
    SignalProcessingContract contract;
    Issues issues;
  };
  const Row rows[] = {
      {"a contract listing every aggregate once passes", validContract(), {}},
      {"schema version 1 stops the check even when all else is wrong too",
       {.schemaVersion = 1},
       {"unsupported_schema_version"}},
      {"schema version 3 is not supported either",
       with(validContract(), [](auto& c) { c.schemaVersion = 3; }),
       {"unsupported_schema_version"}},
      {"no emission sets at all",
       with(validContract(), [](auto& c) { c.collectorEmissionSets.reset(); }),
       {"missing_ios_collector_emission_set"}},
      {"empty emission sets",
       with(validContract(), [](auto& c) { c.collectorEmissionSets = EmissionSets{}; }),
       {"missing_ios_collector_emission_set"}},
      {"only a watch emission set",
       with(validContract(),
            [](auto& c) {
              // The watch list names steps_daily, which has no signal here, yet the sole issue is
              // the absent iOS set.
              c.collectorEmissionSets = EmissionSets{{"watch", {"steps_daily"}}};
            }),
       {"missing_ios_collector_emission_set"}},
      {"an iOS emission without a signal hides the missing aggregates",
       {.schemaVersion = 2, .collectorEmissionSets = EmissionSets{{"ios", {"photo_count_daily"}}}},
       {"missing_collector_emission:photo_count_daily"}},
      {"of several missing emissions the first in the iOS list is reported",
       with(validContract(),
            [](auto& c) {
              // With its signal added, steps_daily passes, which makes the second name in the list
              // the first one missing. Sorting the names would report aa_early_in_order instead,
              // and reporting them all would give more than one issue.
              c.signals.push_back(signal("steps_daily"));
              c.collectorEmissionSets = EmissionSets{
                  {"ios",
                   {"steps_daily", "zz_late_in_order", "aa_early_in_order", "zz_late_in_order"}}};
            }),
       {"missing_collector_emission:zz_late_in_order"}},
      {"an empty iOS list with no signals misses every aggregate in byte-wise order",
       {.schemaVersion = 2, .collectorEmissionSets = EmissionSets{{"ios", {}}}},
       allMissing},
      {"a missing, a retention and a production issue come out in data-type order",
       with(validContract(),
            [](auto& c) {
              // The entry is erased before entryFor looks up the others, because erasing shifts
              // the later elements. The edits are made in a different order from the expected
              // issues, which shows that the output follows the data type and neither the edits
              // nor the kind of issue.
              std::erase_if(c.signals,
                            [](const auto& e) { return e.dataType == "weather_code_daily"; });
              entryFor(c, "workout_count_daily").retention = "30_days";
              entryFor(c, "calendar_event_count_daily").classifierPosture = "production";
            }),
       {"unexpected_production:calendar_event_count_daily", "missing:weather_code_daily",
        "retention:workout_count_daily"}},
      {"a wrong retention is reported alone, the production posture unexamined",
       with(validContract(),
            [](auto& c) {
              auto& entry = entryFor(c, "photo_count_daily");
              // The trailing space is deliberate: retention has to match to the last character.
              entry.retention = "until_source_erasure ";
              // On its own this posture would give unexpected_production, as in the row before;
              // the retention issue takes its place, so an aggregate yields one issue here and not
              // two.
              entry.classifierPosture = "production";
            }),
       {"retention:photo_count_daily"}},
      {"postures and retentions are compared exactly",
       with(validContract(),
            [](auto& c) {
              // The same capital letter has opposite effects. "Production" differs from the one
              // posture that is reported and so passes, while "Until_source_erasure" differs from
              // the one retention that is accepted and so fails.
              entryFor(c, "photo_count_daily").classifierPosture = "Production";
              entryFor(c, "stand_hours_daily").retention = "Until_source_erasure";
            }),
       {"retention:stand_hours_daily"}},
      {"only the first of duplicate signals counts",
       with(validContract(),
            [](auto& c) {
              // Appended behind the valid photo_count_daily entry, this duplicate is ignored
              // despite its two wrong values.
              c.signals.push_back(signal("photo_count_daily", "forever", "production"));
              // Inserted in front, this one hides the valid stand_hours_daily entry further back,
              // so its retention is the one examined.
              c.signals.insert(c.signals.begin(), signal("stand_hours_daily", "forever"));
            }),
       {"retention:stand_hours_daily"}},
      {"production signals that are no aggregates are not checked",
       with(validContract(),
            [](auto& c) {
              // Neither type added here is among the eighteen aggregates, so their retention and
              // posture go unreported. The signal for steps_daily is still needed, as the iOS list
              // below names it and would otherwise give a missing emission.
              c.signals.push_back(signal("steps_daily", "forever", "production"));
              c.signals.push_back(signal("hrv_ms_daily_avg", "forever", "production"));
              c.collectorEmissionSets = EmissionSets{{"ios", {"steps_daily", "photo_count_daily"}}};
            }),
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A failed expectation doesn't end the loop, so the remaining rows still run, and the trace
    // tells which row failed.
    EXPECT_EQ(IOSAggregateSignalContract::validate(row.contract), row.issues);
  }
}

// Copying the types into a vector makes their iteration order part of the comparison, not just
// their membership. The loop then checks that no production type is also an aggregate; otherwise
// one type would fall under both lists.
TEST(IOSAggregateSignalContractTest, DataTypesAreTheEighteenAggregates) {
  const auto& types = IOSAggregateSignalContract::dataTypes();
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.end()), kSortedAggregateTypes);
  for (const auto production : IOSAggregateSignalContract::productionDataTypes) {
    EXPECT_FALSE(types.contains(std::string(production))) << production;
  }
}

TEST(SignalProcessingContractTest, EntryFindsTheFirstExactMatch) {
  auto contract = validContract();
  // The odd retention text marks the duplicate, so the next check can tell which of the two
  // entries was returned.
  contract.signals.push_back(signal("photo_count_daily", "later duplicate"));
  EXPECT_EQ(contract.entry("photo_count_daily")->retention, "until_source_erasure");
  // A different case, a mere prefix and an empty name all find nothing and give an empty result
  // instead of an error.
  EXPECT_FALSE(contract.entry("Photo_Count_Daily").has_value());
  EXPECT_FALSE(contract.entry("photo_count").has_value());
  EXPECT_FALSE(contract.entry("").has_value());
}

TEST(SignalProcessingContractTest, DecodesEntriesWithoutTheirOptionalKeys) {
  // The keys stand in the order the encoder writes them, because the text is compared below. The
  // unknown futureKey at the end has to be skipped, nested object included.
  const std::string minimal =
      R"({"dataType":"photo_count_daily","displayName":"Photos","sources":["photo_activity"],)"
      R"("valueKind":"count","unit":"count","consentTier":"context",)"
      R"("retention":"until_source_erasure","backfill":"none","localProcessing":"allowed",)"
      R"("cloudSync":"allowed","serverProcessing":"allowed","classifierPosture":"shadow",)"
      R"("eraseScope":"source_instance","futureKey":{"ignored":true}})";
  const auto entry = decoder().decode<SignalProcessingContractEntry>(minimal);
  EXPECT_EQ(entry.sources, std::vector<std::string>{"photo_activity"});
  // This tests whether the fields are present, not what they hold: an integer flag set to false
  // would count as present and fail here.
  EXPECT_FALSE(entry.minimum || entry.maximum || entry.integer || entry.classifierPostureBySource ||
               entry.unevaluatedReason);
  // Cutting at futureKey also removes both closing braces, so one is put back. The match shows
  // that unset optional fields are left out and not written as null.
  EXPECT_EQ(encoder().encode(entry), minimal.substr(0, minimal.find(R"(,"futureKey")")) + "}");

  auto full = entry;
  full.minimum = -0.5;
  full.maximum = 1e6;
  // A present false has to survive the round trip and must not turn into an absent flag.
  full.integer = false;
  full.classifierPostureBySource = std::map<std::string, std::string>{{"watch", "production"}};
  full.unevaluatedReason = "Too few labelled days";
  // Pairs an entry without optional keys with one that has all five, so values leaking from one
  // element to the other would show. The empty watch list has to come back as present and empty.
  const SignalProcessingContract contract{
      .schemaVersion = 2,
      .signals = {entry, full},
      .collectorEmissionSets = EmissionSets{{"ios", {"photo_count_daily"}}, {"watch", {}}}};
  const auto decoded = decoder().decode<SignalProcessingContract>(encoder().encode(contract));
  EXPECT_EQ(decoded, contract);
  EXPECT_EQ(encoder().encode(decoded), encoder().encode(contract));

  // Absent emission sets stay absent; empty ones stay present.
  const auto bare =
      decoder().decode<SignalProcessingContract>(R"({"schemaVersion":2,"signals":[]})");
  EXPECT_FALSE(bare.collectorEmissionSets.has_value());
  EXPECT_EQ(encoder().encode(bare), R"({"schemaVersion":2,"signals":[]})");
}

TEST(SignalProcessingContractTest, RejectsMalformedContractsWithThePathOfTheFault) {
  // Holds just the required keys, and no nested object, which withKey relies on. The empty unit
  // and the empty sources are accepted, since the first row reports its fault in the second entry
  // and not in this one.
  const std::string entry =
      R"({"dataType":"x","displayName":"X","sources":[],"valueKind":"count","unit":"",)"
      R"("consentTier":"c","retention":"r","backfill":"b","localProcessing":"l",)"
      R"("cloudSync":"c","serverProcessing":"s","classifierPosture":"p","eraseScope":"e"})";
  // Replaces the first occurrence only, in its own copy of the text. The sought part has to occur:
  // if find fails, replace throws std::out_of_range.
  const auto edited = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The first closing brace is the end of the entry, so the extra text lands behind the last key.
  // It has to bring its own leading comma, as in ,"minimum":"0".
  const auto withKey = [&](const std::string& extra) { return edited(entry, "}", extra + "}"); };
  // Here extra goes behind the signals list, at the top level of the contract, and again starts
  // with a comma.
  const auto contractWith = [](const std::string& signals, const std::string& extra = "") {
    return R"({"schemaVersion":2,"signals":[)" + signals + "]" + extra + "}";
  };
  struct Row {
    const char* name;
    std::string text;
    DecodingError::Kind kind;
    const char* path;
  };
  // Paths join keys with dots and give list positions from zero in brackets, so the second entry
  // is signals[1]. The version 2.5 is a number, as wanted, but no integer, and counts as corrupted
  // data rather than a type mismatch.
  const Row rows[] = {
      {"a second entry without an erase scope",
       contractWith(entry + "," + edited(entry, R"(,"eraseScope":"e")", "")),
       DecodingError::Kind::keyNotFound, "signals[1].eraseScope"},
      {"sources written as one text", contractWith(edited(entry, "[]", R"("x")")),
       DecodingError::Kind::typeMismatch, "signals[0].sources"},
      {"a bound written as text", contractWith(withKey(R"(,"minimum":"0")")),
       DecodingError::Kind::typeMismatch, "signals[0].minimum"},
      {"a per-source posture that is not text",
       contractWith(withKey(R"(,"classifierPostureBySource":{"ios":true})")),
       DecodingError::Kind::typeMismatch, "signals[0].classifierPostureBySource.ios"},
      {"an emission set that is not a list",
       contractWith("", R"(,"collectorEmissionSets":{"ios":"photo_count_daily"})"),
       DecodingError::Kind::typeMismatch, "collectorEmissionSets.ios"},
      {"a fractional schema version", R"({"schemaVersion":2.5,"signals":[]})",
       DecodingError::Kind::dataCorrupted, "schemaVersion"},
      {"no signals", R"({"schemaVersion":2})", DecodingError::Kind::keyNotFound, "signals"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      decoder().decode<SignalProcessingContract>(row.text);
      // Reached when decoding throws nothing. The failure is recorded and the loop goes on with
      // the next row.
      ADD_FAILURE() << "decoded " << row.text;
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), row.kind) << error.what();
      EXPECT_EQ(error.codingPath(), row.path) << error.what();
    }
  }
}

// Ties the order of the enum's cases to the order of this array, so a reordered, added or renamed
// case fails here.
TEST(SignalGroupTest, AcceptsExactlyTheSixRawValues) {
  const char* const rawValues[] = {"essential",     "cardiacRhythm", "mentalAudio",
                                   "bodyNutrition", "reproductive",  "symptoms"};
  const auto cases = allCases<SignalGroup>();
  // Has to be an assertion that ends the test, since the loop below uses the same index for both
  // lists and more cases than texts would read past the array.
  ASSERT_EQ(cases.size(), std::size(rawValues));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(fromRawValue<SignalGroup>(rawValues[i]), cases[i]) << rawValues[i];
    EXPECT_EQ(encoder().encode(cases[i]), "\"" + std::string(rawValues[i]) + "\"");
  }
  // Raw values match exactly: a capital, a snake_case spelling, a trailing space and an empty text
  // are refused. The lookup answers with an empty result, the decoder with an exception.
  for (const char* text : {"Essential", "cardiac_rhythm", "essential ", ""}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(fromRawValue<SignalGroup>(text).has_value());
    EXPECT_THROW(decoder().decode<SignalGroup>("\"" + std::string(text) + "\""), DecodingError);
  }
  EXPECT_EQ(onboardingDefault(), std::set<SignalGroup>{SignalGroup::essential});
}

}  // namespace
}  // namespace aldercore
