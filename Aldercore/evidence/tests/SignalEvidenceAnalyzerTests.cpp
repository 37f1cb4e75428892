#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace aldercore {
namespace {

namespace SEA = SignalEvidenceAnalyzer;
using Comparison = SignalEvidenceComparison;
using Status = SignalEvidenceStatus;
using Values = std::vector<double>;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string day2024(int month, int day) {
  char buffer[32];  // room for any two ints, so the text is never cut
  std::snprintf(buffer, sizeof buffer, "2024-%02d-%02d", month, day);
  return buffer;
}

// Days ten apart, so that no lag of up to seven days reaches another labelled day:
// reference days in January, comparison days in March.
std::string referenceDay(std::size_t i) { return day2024(1, 1 + 10 * static_cast<int>(i)); }
std::string comparisonDay(std::size_t i) { return day2024(3, 1 + 10 * static_cast<int>(i)); }

// One signal of one source: euthymic days carry `reference`, days labelled
// `state` carry `comparison`; only the same-day pairing finds labels.
struct Fixture {
  std::vector<SignalEvidenceObservation> observations;
  std::vector<SignalEvidenceLabel> labels;

  void addGroups(const std::string& source, const std::string& signal, const Values& reference,
                 const Values& comparison, BipolarState state = BipolarState::mania) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
      observations.push_back({referenceDay(i), source, signal, reference[i]});
      addLabel(referenceDay(i), BipolarState::euthymia);
    }
    for (std::size_t i = 0; i < comparison.size(); ++i) {
      observations.push_back({comparisonDay(i), source, signal, comparison[i]});
      addLabel(comparisonDay(i), state);
    }
  }

  void addLabel(const std::string& date, BipolarState state) {
    for (const SignalEvidenceLabel& label : labels) {
      if (label.date == date && label.state == state) return;
    }
    labels.push_back({date, state});
  }

  std::vector<SignalEvidenceResult> evaluate(const std::vector<std::string>& sources,
                                             int minimumDaysPerGroup = 2,
                                             double threshold = 0.5) const {
    return SEA::evaluate(sources, observations, labels, minimumDaysPerGroup, threshold);
  }
};

// Every (comparison, lag) of one signal except those listed, in the analyzer's order.
std::vector<SignalEvidenceUnevaluated> unevaluatedExcept(
    const std::string& signal, const std::string& reason,
    const std::vector<std::pair<Comparison, int>>& evaluated) {
  std::vector<SignalEvidenceUnevaluated> entries;
  for (const int lag : {0, 1, 3, 7}) {
    for (const Comparison comparison :
         {Comparison::elevatedVsEuthymia, Comparison::mixedVsEuthymia,
          Comparison::psychosisVsEuthymia, Comparison::depressedVsEuthymia}) {
      bool skip = false;
      for (const auto& [c, l] : evaluated) skip = skip || (c == comparison && l == lag);
      if (!skip) entries.push_back({signal, comparison, lag, reason});
    }
  }
  return entries;
}

TEST(SignalEvidenceAnalyzerEvaluate, WorkedExampleGivesAFullResult) {
  Fixture fixture;
  fixture.addGroups("watch", "steps", {1, 2, 3}, {4, 5, 6});
  // Euthymic days without any observation still count towards coverage.
  for (int day = 1; day <= 3; ++day) fixture.addLabel(day2024(6, day * 10), BipolarState::euthymia);

  const auto results = fixture.evaluate({"watch"}, 2, 0.5);
  ASSERT_EQ(results.size(), 1u);
  const SignalEvidenceAssociation association{
      "steps", Comparison::elevatedVsEuthymia, 0, 6, 0.6667, 3, 3, 3.0, {0.3765, 5.6235}, 0.025,
      0.025};
  const SignalEvidenceResult expected{
      "watch",
      Status::associationObserved,
      6,
      6,
      1,
      "steps",
      Comparison::elevatedVsEuthymia,
      3.0,
      0,
      {association},
      unevaluatedExcept("steps", "insufficient_samples", {{Comparison::elevatedVsEuthymia, 0}})};
  EXPECT_EQ(results[0], expected);
}

TEST(SignalEvidenceAnalyzerEvaluate, EachLabelledStateJoinsItsComparisonGroup) {
  struct Row {
    const char* name;
    BipolarState state;
    Comparison expected;
  };
  const std::vector<Row> rows = {
      {"mania is elevated", BipolarState::mania, Comparison::elevatedVsEuthymia},
      {"hypomania is elevated", BipolarState::hypomania, Comparison::elevatedVsEuthymia},
      {"a mixed episode is its own group", BipolarState::mixedEpisode, Comparison::mixedVsEuthymia},
      {"psychosis is its own group", BipolarState::psychosis, Comparison::psychosisVsEuthymia},
      {"dysthymia is depressed", BipolarState::dysthymia, Comparison::depressedVsEuthymia},
      {"moderate depression is depressed", BipolarState::moderateDepression,
       Comparison::depressedVsEuthymia},
      {"severe depression is depressed", BipolarState::severeDepression,
       Comparison::depressedVsEuthymia},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture fixture;
    fixture.addGroups("s", "x", {1, 2, 3}, {4, 5, 6}, row.state);
    const auto results = fixture.evaluate({"s"});
    ASSERT_EQ(results[0].associations.size(), 1u);
    EXPECT_EQ(results[0].associations[0].comparison, row.expected);
    EXPECT_EQ(results[0].associations[0].standardizedDifference, 3.0);
    EXPECT_EQ(results[0].strongestComparison, row.expected);
  }
}

TEST(SignalEvidenceAnalyzerEvaluate, StatusFollowsThresholdAndAdjustedPValueBoundaries) {
  struct Row {
    const char* name;
    Values comparison;
    double threshold;
    Status expected;
  };
  // Reference 1, 2, 3 throughout; one candidate, so the adjusted p-value is the p-value.
  const std::vector<Row> rows = {
      {"a difference exactly at the threshold counts", {4, 5, 6}, 3.0, Status::associationObserved},
      {"a difference just below the threshold does not",
       {4, 5, 6},
       3.0001,
       Status::noClearAssociation},
      {"a negative difference counts by its size", {-2, -1, 0}, 3.0, Status::associationObserved},
      {"an adjusted p-value of exactly 0.1 counts",
       {2.651, 3.651, 4.651},
       1.0,
       Status::associationObserved},
      {"an adjusted p-value just above 0.1 does not",
       {2.65, 3.65, 4.65},
       1.0,
       Status::noClearAssociation},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fixture fixture;
    fixture.addGroups("s", "x", {1, 2, 3}, row.comparison);
    const auto results = fixture.evaluate({"s"}, 2, row.threshold);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].status, row.expected);
    ASSERT_EQ(results[0].associations.size(), 1u);
  }
}

TEST(SignalEvidenceAnalyzerEvaluate, AdjustedPValuesSpanEverySourceOfTheCall) {
  Fixture fixture;
  fixture.addGroups("a", "x", {1, 2, 3}, {4, 5, 6});  // p 0.025
  fixture.addGroups("b", "x", {1, 2, 3}, {2, 3, 4});  // p 0.2611

  const auto alone = fixture.evaluate({"a"});
  ASSERT_EQ(alone[0].associations.size(), 1u);
  EXPECT_EQ(alone[0].associations[0].adjustedPValue, 0.025);

  const auto together = fixture.evaluate({"b", "a"});
  ASSERT_EQ(together.size(), 2u);
  EXPECT_EQ(together[0].sourceID, "b");
  EXPECT_EQ(together[1].sourceID, "a");
  ASSERT_EQ(together[1].associations.size(), 1u);
  EXPECT_EQ(together[1].associations[0].pValue, 0.025);
  EXPECT_EQ(together[1].associations[0].adjustedPValue, 0.05);
  ASSERT_EQ(together[0].associations.size(), 1u);
  EXPECT_EQ(together[0].associations[0].adjustedPValue, 0.2611);
}

TEST(SignalEvidenceAnalyzerEvaluate, RepeatedSourceIdIsAnalysedOnce) {
  Fixture fixture;
  fixture.addGroups("a", "x", {1, 2, 3}, {4, 5, 6});
  fixture.addGroups("b", "x", {1, 2, 3}, {2, 3, 4});

  const auto once = fixture.evaluate({"a", "b"});
  const auto repeated = fixture.evaluate({"a", "b", "a"});
  ASSERT_EQ(repeated.size(), 3u);
  EXPECT_EQ(repeated[0], once[0]);
  EXPECT_EQ(repeated[1], once[1]);
  EXPECT_EQ(repeated[2], once[0]);
}

TEST(SignalEvidenceAnalyzerEvaluate, SourcesWithoutFiniteValuesHaveNoData) {
  Fixture fixture;
  fixture.addGroups("ok", "x", {1, 2, 3}, {4, 5, 6});
  fixture.observations.push_back({day2024(1, 1), "nan", "x", kNaN});
  fixture.observations.push_back(
      {day2024(1, 11), "nan", "x", std::numeric_limits<double>::infinity()});

  const auto results = fixture.evaluate({"missing", "nan", "ok"});
  ASSERT_EQ(results.size(), 3u);
  for (const std::string id : {"missing", "nan"}) {
    SCOPED_TRACE(id);
    SignalEvidenceResult expected;
    expected.sourceID = id;
    expected.status = Status::noData;
    EXPECT_EQ(results[id == "missing" ? 0 : 1], expected);
  }
  EXPECT_EQ(results[2].status, Status::associationObserved);
}

TEST(SignalEvidenceAnalyzerEvaluate, WithoutLabelledOverlapEveryCombinationLacksSamples) {
  struct Row {
    const char* name;
    int minimumDaysPerGroup;
    const char* reason;
    Status status;
  };
  // With a minimum of zero the empty groups pass the count and fail as no variation.
  const std::vector<Row> rows = {
      {"a minimum of three", 3, "insufficient_samples", Status::insufficientOverlap},
      {"a minimum of one", 1, "insufficient_samples", Status::insufficientOverlap},
      {"a minimum of zero", 0, "insufficient_variation", Status::insufficientVariation}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<SignalEvidenceObservation> observations;
    // Signals given out of order come out ascending.
    for (const std::string signal : {"b", "a"}) {
      for (int day = 1; day <= 5; ++day)
        observations.push_back({day2024(1, day), "s", signal, 1.0 * day});
    }
    const std::vector<SignalEvidenceLabel> labels = {{day2024(1, 2), BipolarState::unknown},
                                                     {day2024(1, 3), BipolarState::unknown}};
    const auto results = SEA::evaluate(std::vector<std::string>{"s"}, observations, labels,
                                       row.minimumDaysPerGroup, 0.5);
    ASSERT_EQ(results.size(), 1u);
    auto expectedUnevaluated = unevaluatedExcept("a", row.reason, {});
    const auto forB = unevaluatedExcept("b", row.reason, {});
    expectedUnevaluated.insert(expectedUnevaluated.end(), forB.begin(), forB.end());
    SignalEvidenceResult expected;
    expected.sourceID = "s";
    expected.status = row.status;
    expected.observedDays = 5;
    expected.unevaluated = expectedUnevaluated;
    EXPECT_EQ(results[0], expected);
  }
}

TEST(SignalEvidenceAnalyzerEvaluate, ConstantGroupsGiveZeroDifferenceOrNoVariation) {
  Fixture same;
  same.addGroups("s", "x", {5, 5, 5}, {5, 5, 5});
  const auto sameResult = same.evaluate({"s"});
  ASSERT_EQ(sameResult[0].associations.size(), 1u);
  const SignalEvidenceAssociation& zero = sameResult[0].associations[0];
  EXPECT_EQ(zero.standardizedDifference, 0.0);
  EXPECT_EQ(zero.confidenceInterval, (ClosedInterval{0.0, 0.0}));
  EXPECT_EQ(zero.pValue, 1.0);
  EXPECT_EQ(sameResult[0].status, Status::noClearAssociation);

  Fixture different;
  different.addGroups("s", "x", {5, 5, 5}, {6, 6, 6});
  const auto differentResult = different.evaluate({"s"});
  EXPECT_EQ(differentResult[0].status, Status::insufficientVariation);
  EXPECT_TRUE(differentResult[0].associations.empty());
  EXPECT_EQ(differentResult[0].evaluatedSignals, 0);
  EXPECT_FALSE(differentResult[0].strongestSignalID.has_value());
  const SignalEvidenceUnevaluated noVariation{"x", Comparison::elevatedVsEuthymia, 0,
                                              "insufficient_variation"};
  ASSERT_FALSE(differentResult[0].unevaluated.empty());
  EXPECT_EQ(differentResult[0].unevaluated[0], noVariation);
}

TEST(SignalEvidenceAnalyzerEvaluate, LagsPairAcrossTheLeapDayAndMonthEnd) {
  // Two values a day, so each labelled day gives two pairs.
  const std::vector<SignalEvidenceObservation> observations = {
      {"2024-02-28", "s", "x", 1.0},
      {"2024-02-28", "s", "x", 2.0},
      {"2024-02-26", "s", "x", 4.0},
      {"2024-02-26", "s", "x", 6.0},
  };
  // Lag 1: 02-28 meets the euthymic 02-29, 02-26 the manic 02-27.
  // Lag 3: 02-28 meets the manic 03-02, 02-26 the euthymic 02-29.
  // The mania label of 02-29 is replaced by the later euthymia label.
  const std::vector<SignalEvidenceLabel> labels = {
      {"2024-02-29", BipolarState::mania},
      {"2024-02-29", BipolarState::euthymia},
      {"2024-02-27", BipolarState::hypomania},
      {"2024-03-02", BipolarState::mania},
  };
  const auto results = SEA::evaluate(std::vector<std::string>{"s"}, observations, labels, 2, 0.5);
  ASSERT_EQ(results.size(), 1u);
  const SignalEvidenceResult& result = results[0];
  ASSERT_EQ(result.associations.size(), 2u);
  // Reference 1, 2 against 4, 6 at lag 1; the groups swap at lag 3.
  const SignalEvidenceAssociation lag1{
      "x", Comparison::elevatedVsEuthymia, 1, 4, 1.0, 2, 2, 3.1305, {-0.51, 6.771}, 0.0919, 0.0919};
  const SignalEvidenceAssociation lag3{
      "x",   Comparison::elevatedVsEuthymia, 3, 4, 1.0, 2, 2, -3.1305, {-6.771, 0.51}, 0.0919,
      0.0919};
  EXPECT_EQ(result.associations[0], lag1);
  EXPECT_EQ(result.associations[1], lag3);
  EXPECT_EQ(result.observedDays, 2);
  EXPECT_EQ(result.overlappingDays, 0);
  // Equal strength: the earlier lag sorts first and stays the strongest, sign kept.
  EXPECT_EQ(result.strongestLagDays, 1);
  EXPECT_EQ(result.standardizedDifference, 3.1305);
}

TEST(SignalEvidenceAnalyzerEvaluate, NonCanonicalDatesPairOnlyOnTheSameDay) {
  const std::vector<SignalEvidenceObservation> observations = {
      {"2024-2-28", "s", "x", 1.0},
      {"2024-2-28", "s", "x", 2.0},
      {"2024-2-27", "s", "x", 4.0},
      {"2024-2-27", "s", "x", 6.0},
  };
  // Read leniently, the short forms would also meet these canonical labels a day later.
  const std::vector<SignalEvidenceLabel> labels = {
      {"2024-2-28", BipolarState::euthymia},
      {"2024-2-27", BipolarState::mania},
      {"2024-02-29", BipolarState::euthymia},
      {"2024-02-28", BipolarState::mania},
  };
  const auto results = SEA::evaluate(std::vector<std::string>{"s"}, observations, labels, 2, 0.5);
  ASSERT_EQ(results[0].associations.size(), 1u);
  EXPECT_EQ(results[0].associations[0].lagDays, 0);
  EXPECT_EQ(results[0].associations[0].standardizedDifference, 3.1305);
  EXPECT_EQ(results[0].overlappingDays, 2);
}

TEST(SignalEvidenceAnalyzerEvaluate, MalformedDayKeysPairOnlyWithTheirOwnText) {
  struct Row {
    const char* name;
    const char* referenceKey;
    const char* comparisonKey;
    // The days a lenient reading of the two keys would give.
    const char* referenceReading;
    const char* comparisonReading;
  };
  const std::vector<Row> rows = {
      {"a day the month does not have", "2023-02-29", "2023-04-31", "2023-03-01", "2023-05-01"},
      {"a month out of range", "2024-13-01", "2024-00-10", "2025-01-01", "2023-12-10"},
      {"day zero", "2024-03-00", "2024-06-00", "2024-02-29", "2024-05-31"},
      {"a signed year", "+2024-03-01", "+2024-06-01", "2024-03-01", "2024-06-01"},
      {"slashes", "2024/03/01", "2024/06/01", "2024-03-01", "2024-06-01"},
      {"a time after the day", "2024-03-01T00:00", "2024-06-01T00:00", "2024-03-01", "2024-06-01"},
      {"a space before or after", " 2024-03-01", "2024-06-01 ", "2024-03-01", "2024-06-01"},
      {"full-width digits", "\uFF12\uFF10\uFF12\uFF14-\uFF10\uFF13-\uFF10\uFF11",
       "\uFF12\uFF10\uFF12\uFF14-\uFF10\uFF16-\uFF10\uFF11", "2024-03-01", "2024-06-01"},
  };
  // The lenient readings shifted by each lag, as a date library would give them.
  const auto laggedDays = [](const std::string& reading) -> std::vector<std::string> {
    const std::map<std::string, std::vector<std::string>> table = {
        {"2023-03-01", {"2023-03-02", "2023-03-04", "2023-03-08"}},
        {"2023-05-01", {"2023-05-02", "2023-05-04", "2023-05-08"}},
        {"2025-01-01", {"2025-01-02", "2025-01-04", "2025-01-08"}},
        {"2023-12-10", {"2023-12-11", "2023-12-13", "2023-12-17"}},
        {"2024-02-29", {"2024-03-01", "2024-03-03", "2024-03-07"}},
        {"2024-05-31", {"2024-06-01", "2024-06-03", "2024-06-07"}},
        {"2024-03-01", {"2024-03-02", "2024-03-04", "2024-03-08"}},
        {"2024-06-01", {"2024-06-02", "2024-06-04", "2024-06-08"}},
    };
    return table.at(reading);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<SignalEvidenceObservation> observations = {
        {row.referenceKey, "s", "x", 1.0},
        {row.referenceKey, "s", "x", 2.0},
        {row.comparisonKey, "s", "x", 4.0},
        {row.comparisonKey, "s", "x", 6.0},
    };
    std::vector<SignalEvidenceLabel> labels = {{row.referenceKey, BipolarState::euthymia},
                                               {row.comparisonKey, BipolarState::mania}};
    for (const std::string& day : laggedDays(row.referenceReading)) {
      labels.push_back({day, BipolarState::euthymia});
    }
    for (const std::string& day : laggedDays(row.comparisonReading)) {
      labels.push_back({day, BipolarState::mania});
    }
    const auto results = SEA::evaluate(std::vector<std::string>{"s"}, observations, labels, 2, 0.5);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].associations.size(), 1u);
    EXPECT_EQ(results[0].associations[0].lagDays, 0);
    EXPECT_EQ(results[0].associations[0].standardizedDifference, 3.1305);
    EXPECT_EQ(results[0].observedDays, 2);
    EXPECT_EQ(results[0].overlappingDays, 2);
  }
}

TEST(SignalEvidenceAnalyzerEvaluate, LagsCountCalendarDaysAcrossEveryBoundary) {
  struct Row {
    const char* name;
    const char* observedDay;
    int lag;
    const char* labelledDay;
  };
  const std::vector<Row> rows = {
      {"one day into the new year", "2023-12-31", 1, "2024-01-01"},
      {"three days into the new year", "2023-12-29", 3, "2024-01-01"},
      {"a week into the new year", "2023-12-25", 7, "2024-01-01"},
      {"the end of a thirty-day month", "2024-04-30", 1, "2024-05-01"},
      {"February of a common year", "2023-02-28", 1, "2023-03-01"},
      {"a week across February of a leap year", "2024-02-25", 7, "2024-03-03"},
      {"a century year without a leap day", "2100-02-28", 1, "2100-03-01"},
      {"a fourth century year with one", "2000-02-28", 1, "2000-02-29"},
      {"the last week of the four-digit years", "9999-12-24", 7, "9999-12-31"},
      {"the last days of the four-digit years", "9999-12-28", 3, "9999-12-31"},
      {"a year before the Gregorian reform", "1000-06-10", 1, "1000-06-11"},
      {"a day centuries before the other labels", "1700-03-01", 3, "1700-03-04"},
  };
  // The comparison group sits on one day of 2024 with its label the same lag later.
  const std::map<int, std::string> comparisonLabelDay = {
      {1, "2024-06-11"}, {3, "2024-06-13"}, {7, "2024-06-17"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<SignalEvidenceObservation> observations = {
        {row.observedDay, "s", "x", 1.0},
        {row.observedDay, "s", "x", 2.0},
        {"2024-06-10", "s", "x", 4.0},
        {"2024-06-10", "s", "x", 6.0},
    };
    const std::vector<SignalEvidenceLabel> labels = {
        {row.labelledDay, BipolarState::euthymia},
        {comparisonLabelDay.at(row.lag), BipolarState::mania},
    };
    const auto results = SEA::evaluate(std::vector<std::string>{"s"}, observations, labels, 2, 0.5);
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0].associations.size(), 1u);
    EXPECT_EQ(results[0].associations[0].lagDays, row.lag);
    EXPECT_EQ(results[0].associations[0].standardizedDifference, 3.1305);
    EXPECT_EQ(results[0].associations[0].coverage, 1.0);
    EXPECT_EQ(results[0].observedDays, 2);
    EXPECT_EQ(results[0].overlappingDays, 0);
  }
}

TEST(SignalEvidenceAnalyzerEvaluate, AssociationsSortAndTheFirstOfEqualStrengthIsStrongest) {
  Fixture fixture;
  // Two signals with identical values: the one that sorts first is the strongest.
  fixture.addGroups("s", "zeta", {1, 2, 3}, {4, 5, 6});
  fixture.addGroups("s", "alpha", {1, 2, 3}, {4, 5, 6});
  // A depressed group for alpha: its comparison sorts before the elevated one.
  const std::vector<double> depressed = {0.5, 1.5, 2.5};
  for (std::size_t i = 0; i < depressed.size(); ++i) {
    const std::string date = day2024(5, 1 + 10 * static_cast<int>(i));
    fixture.observations.push_back({date, "s", "alpha", depressed[i]});
    fixture.addLabel(date, BipolarState::moderateDepression);
  }

  const auto results = fixture.evaluate({"s"});
  const SignalEvidenceResult& result = results[0];
  ASSERT_EQ(result.associations.size(), 3u);
  EXPECT_EQ(result.associations[0].signalID, "alpha");
  EXPECT_EQ(result.associations[0].comparison, Comparison::depressedVsEuthymia);
  EXPECT_EQ(result.associations[0].standardizedDifference, -0.5);
  EXPECT_EQ(result.associations[1].signalID, "alpha");
  EXPECT_EQ(result.associations[1].comparison, Comparison::elevatedVsEuthymia);
  EXPECT_EQ(result.associations[2].signalID, "zeta");
  EXPECT_EQ(result.evaluatedSignals, 2);
  EXPECT_EQ(result.strongestSignalID, "alpha");
  EXPECT_EQ(result.strongestComparison, Comparison::elevatedVsEuthymia);
  EXPECT_EQ(result.standardizedDifference, 3.0);
  // p-values 0.5495 (depressed) and 0.025 twice, adjusted together.
  EXPECT_EQ(result.associations[0].adjustedPValue, 0.5495);
  EXPECT_EQ(result.associations[1].adjustedPValue, 0.0375);
  EXPECT_EQ(result.associations[2].adjustedPValue, 0.0375);
}

TEST(SignalEvidenceAnalyzerEvaluate, CoverageIsMeasuredAgainstTheWholeLabelHistory) {
  Fixture fixture;
  fixture.addGroups("s", "x", {1, 2, 3}, {4, 5, 6});
  // A long label history: 27 more euthymic days without observations of the source.
  for (int day = 1; day <= 27; ++day) fixture.addLabel(day2024(7, day), BipolarState::euthymia);
  const auto results = fixture.evaluate({"s"});
  ASSERT_EQ(results[0].associations.size(), 1u);
  EXPECT_EQ(results[0].associations[0].coverage, 0.1818);  // 6 of 33
}

TEST(SignalEvidenceAnalyzerPairwise, RanksCorrelatePairsOfSignals) {
  std::vector<SignalEvidenceObservation> observations;
  const auto add = [&](const std::string& source, const std::string& signal,
                       const std::vector<double>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
      observations.push_back({day2024(1, 1 + static_cast<int>(i)), source, signal, values[i]});
    }
  };
  add("b", "x", {1, 2, 3, 4});
  add("a", "z", {10, 30, 20, 40});
  add("a", "y", {5, 5, 6, 7});
  add("a", "flat", {3, 3, 3, 3});
  // A later value on the same day replaces the earlier one; non-finite values are dropped.
  observations.push_back({day2024(1, 2), "b", "x", 0.5});
  observations.push_back({day2024(1, 3), "b", "x", kNaN});

  const auto pairs = SEA::pairwiseAssociations(observations, 4);
  const std::vector<SignalPairAssociation> expected = {
      {"a", "y", "a", "z", 4, 0.6325},
      {"a", "y", "b", "x", 4, 0.9487},
      {"a", "z", "b", "x", 4, 0.4},
  };
  EXPECT_EQ(pairs, expected);
}

TEST(SignalEvidenceAnalyzerPairwise, NeedsTheMinimumOfCommonDaysAndAtLeastTwo) {
  struct Row {
    const char* name;
    int days;
    int minimumPairedDays;
    std::size_t expectedPairs;
  };
  const std::vector<Row> rows = {
      {"exactly the minimum is enough", 3, 3, 1},
      {"one day short of the minimum", 3, 4, 0},
      {"one common day is never enough", 1, 0, 0},
      {"two common days with no minimum", 2, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<SignalEvidenceObservation> observations;
    for (int day = 1; day <= row.days; ++day) {
      observations.push_back({day2024(2, day), "s", "a", 1.0 * day});
      observations.push_back({day2024(2, day), "s", "b", -1.0 * day});
    }
    // A day only one signal has is not common.
    observations.push_back({day2024(3, 1), "s", "a", 9.0});
    const auto pairs = SEA::pairwiseAssociations(observations, row.minimumPairedDays);
    ASSERT_EQ(pairs.size(), row.expectedPairs);
    if (!pairs.empty()) {
      EXPECT_EQ(pairs[0].pairedDays, row.days);
      EXPECT_EQ(pairs[0].spearmanRho, -1.0);
    }
  }
}

TEST(SignalEvidenceAnalyzerPairwise, PairsDatesWithoutADayNumberByTheirText) {
  std::vector<SignalEvidenceObservation> observations;
  // Canonical keys, one before the years of day numbers, one not canonical, one no
  // date at all: each pairs only with the identical text.
  const std::vector<std::string> dates = {"2024-01-01", "2024-1-2", "1582-12-31", "2024-01-04",
                                          "early"};
  const std::vector<double> a = {1, 2, 3, 4, 5};
  const std::vector<double> b = {10, 30, 20, 40, 50};
  observations.push_back({"early", "s", "a", 99.0});  // replaced by the later value below
  for (std::size_t i = 0; i < dates.size(); ++i) {
    observations.push_back({dates[i], "s", "a", a[i]});
    observations.push_back({dates[i], "s", "b", b[i]});
  }
  // The canonical form of a text that signal a has only in another form.
  observations.push_back({"2024-01-02", "s", "b", 100.0});
  observations.push_back({"1582-12-31", "s", "b", 20.0});

  // Ranks 1, 2, 3, 4, 5 against 1, 3, 2, 4, 5: rho = 1 - 6 * 2 / (5 * 24) = 0.9.
  const std::vector<SignalPairAssociation> expected = {{"s", "a", "s", "b", 5, 0.9}};
  EXPECT_EQ(SEA::pairwiseAssociations(observations, 5), expected);
}

}  // namespace
}  // namespace aldercore
