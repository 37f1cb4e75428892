#include "Aldercore/classification/StateClassifier.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const Baseline kTenPostsADay{7.0, 10.0, 0.0};

DailyMetrics day(double sleep, std::int64_t posts, double sentiment,
                 std::optional<double> stdev = std::nullopt, HrvInput hrv = HrvInput::notProvided(),
                 std::string date = "2024-03-10") {
  return {std::move(date), sleep, posts, sentiment, 8000, stdev, hrv};
}

StateClassification algorithmic(BipolarState state, double confidence,
                                std::vector<std::string> reasons, std::string date = "2024-03-10") {
  StateClassification result;
  result.date = std::move(date);
  result.predictedState = state;
  result.confidence = confidence;
  result.reasons = std::move(reasons);
  result.source = ClassificationSource::algorithmic;
  return result;
}

const std::vector<std::string> kManiaReasons = {"Severe sleep deficit (<4h)",
                                                "High activity/sentiment"};
const std::vector<std::string> kHypomaniaReasons = {"Moderate sleep deficit (<6h)",
                                                    "Elevated activity"};
const std::vector<std::string> kModerateReasons = {"Low sentiment", "Depressed activity or sleep"};
const std::vector<std::string> kSevereReasons = {"Very low sentiment (<-0.5)",
                                                 "Hypersomnia or near-zero activity"};

struct RuleRow {
  std::string name;
  DailyMetrics metrics;
  Baseline baseline;
  BipolarState state;
  double confidence;
  std::vector<std::string> reasons;
};

TEST(StateClassifierTest, RuleCascadeDecidesAtItsBoundaries) {
  const Baseline noPosts{7.0, 0.0, 0.0};
  const std::vector<RuleRow> rows = {
      {"no sleep and no posts is insufficient data",
       day(0.0, 0, 0.8),
       kTenPostsADay,
       BipolarState::unknown,
       0.0,
       {"Insufficient data"}},
      {"short sleep, double posts and volatile sentiment is a mixed episode",
       day(3.5, 20, 0.0, 0.5),
       kTenPostsADay,
       BipolarState::mixedEpisode,
       0.85,
       {"Severe sleep deficit (<4h)", "High activity", "High sentiment volatility"}},
      {"the same day without a sentiment spread is mania", day(3.5, 20, 0.0), kTenPostsADay,
       BipolarState::mania, 0.9, kManiaReasons},
      {"a spread of exactly 0.4 is not volatile", day(3.5, 20, 0.0, 0.4), kTenPostsADay,
       BipolarState::mania, 0.9, kManiaReasons},
      {"short sleep with high sentiment alone is mania", day(3.0, 10, 0.5), kTenPostsADay,
       BipolarState::mania, 0.9, kManiaReasons},
      {"ratio exactly 1.5 and sentiment exactly 0.4 miss mania but reach hypomania",
       day(3.0, 15, 0.4), kTenPostsADay, BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"sleep exactly 4.0 with sentiment 0.9 is hypomania, not mania", day(4.0, 10, 0.9),
       kTenPostsADay, BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"sleep 5.9 with ratio 1.3 is hypomania", day(5.9, 13, 0.0), kTenPostsADay,
       BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"sleep exactly 6.0 with ratio 1.3 is not hypomania",
       day(6.0, 13, 0.0),
       kTenPostsADay,
       BipolarState::euthymia,
       0.5,
       {}},
      {"sleep 0 with many posts and high sentiment skips the sleep-deficit rules",
       day(0.0, 30, 0.9),
       kTenPostsADay,
       BipolarState::euthymia,
       0.5,
       {}},
      {"sleep 11 with sentiment -0.4 is moderate depression", day(11.0, 10, -0.4), kTenPostsADay,
       BipolarState::moderateDepression, 0.75, kModerateReasons},
      {"sleep 11 with sentiment -0.6 is severe depression", day(11.0, 10, -0.6), kTenPostsADay,
       BipolarState::severeDepression, 0.85, kSevereReasons},
      {"sentiment exactly -0.5 is not severe", day(11.0, 10, -0.5), kTenPostsADay,
       BipolarState::moderateDepression, 0.75, kModerateReasons},
      {"near-zero posts with very low sentiment is severe depression", day(7.0, 0, -0.6),
       kTenPostsADay, BipolarState::severeDepression, 0.85, kSevereReasons},
      {"a ratio of exactly 0.1 is not near-zero activity, but is depressed", day(0.0, 1, -0.6),
       kTenPostsADay, BipolarState::moderateDepression, 0.75, kModerateReasons},
      {"sleep exactly 10 is not hypersomnia",
       day(10.0, 10, -0.6),
       kTenPostsADay,
       BipolarState::dysthymia,
       0.6,
       {"Lowered activity/sentiment"}},
      {"sleep 9, sentiment 0 and ratio 0.5 is dysthymia",
       day(9.0, 5, 0.0),
       kTenPostsADay,
       BipolarState::dysthymia,
       0.6,
       {"Lowered activity/sentiment"}},
      {"ratio exactly 0.6 is euthymia with no reasons",
       day(9.0, 6, 0.0),
       kTenPostsADay,
       BipolarState::euthymia,
       0.5,
       {}},
      {"sleep exactly 8 is not long enough for dysthymia",
       day(8.0, 0, -0.2),
       kTenPostsADay,
       BipolarState::euthymia,
       0.5,
       {}},
      {"a not-a-number sentiment fails every comparison",
       day(11.0, 10, kNaN),
       kTenPostsADay,
       BipolarState::euthymia,
       0.5,
       {}},
      {"with no usual posts ten posts give a ratio of ten", day(5.0, 10, 0.0), noPosts,
       BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"with no usual posts a single post is a ratio of one, short of elevated",
       day(5.0, 1, 0.0),
       noPosts,
       BipolarState::euthymia,
       0.5,
       {}},
      {"with no usual posts and no posts the ratio is zero",
       day(9.0, 0, 0.0),
       noPosts,
       BipolarState::dysthymia,
       0.6,
       {"Lowered activity/sentiment"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StateClassifier::classify(row.metrics, row.baseline),
              algorithmic(row.state, row.confidence, row.reasons));
  }
}

TEST(StateClassifierTest, MissingHrvHoldsBackOnlyElevatedRuleStates) {
  const std::vector<RuleRow> rows = {
      {"a hypomanic day with missing HRV is held back",
       day(5.0, 13, 0.0, std::nullopt, HrvInput::missing()),
       kTenPostsADay,
       BipolarState::unknown,
       0.0,
       {"HRV missing near Hypomania boundary; held back", "Moderate sleep deficit (<6h)",
        "Elevated activity"}},
      {"a manic day keeps the rule reasons after the hold-back reason",
       day(3.0, 20, 0.0, std::nullopt, HrvInput::missing()),
       kTenPostsADay,
       BipolarState::unknown,
       0.0,
       {"HRV missing near Mania boundary; held back", "Severe sleep deficit (<4h)",
        "High activity/sentiment"}},
      {"a mixed episode is held back too",
       day(3.0, 20, 0.0, 0.5, HrvInput::missing()),
       kTenPostsADay,
       BipolarState::unknown,
       0.0,
       {"HRV missing near Mixed Episode boundary; held back", "Severe sleep deficit (<4h)",
        "High activity", "High sentiment volatility"}},
      {"without any HRV source the hypomanic day stands",
       day(5.0, 13, 0.0, std::nullopt, HrvInput::notProvided()), kTenPostsADay,
       BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"with measured HRV the hypomanic day stands",
       day(5.0, 13, 0.0, std::nullopt, HrvInput::measured(42.0)), kTenPostsADay,
       BipolarState::hypomania, 0.7, kHypomaniaReasons},
      {"a depressive day with missing HRV is not held back",
       day(11.0, 10, -0.6, std::nullopt, HrvInput::missing()), kTenPostsADay,
       BipolarState::severeDepression, 0.85, kSevereReasons},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StateClassifier::classify(row.metrics, row.baseline),
              algorithmic(row.state, row.confidence, row.reasons));
  }
}

struct SelfReportRow {
  std::string name;
  DailyMetrics metrics;
  SelfReportData report;
  StateClassification expected;
};

StateClassification fromReport(BipolarState state, double confidence,
                               std::vector<std::string> reasons, ClassificationSource source,
                               bool validated, std::optional<std::int64_t> reportConfidence,
                               std::optional<std::string> notes) {
  StateClassification result;
  result.date = "2024-03-10";
  result.predictedState = state;
  result.confidence = confidence;
  result.reasons = std::move(reasons);
  result.source = source;
  result.selfReportConfidence = reportConfidence;
  result.selfReportNotes = std::move(notes);
  result.isValidated = validated;
  return result;
}

TEST(StateClassifierTest, SelfReportsReplaceTheRuleResult) {
  using enum BipolarState;
  const auto manual = ClassificationSource::manual;
  const auto keyword = ClassificationSource::keyword;
  const DailyMetrics hypomanicDay = day(5.0, 13, 0.0);
  const std::vector<SelfReportRow> rows = {
      {"a manual report on a day without data is taken but not validated",
       day(0.0, 0, 0.0),
       {mania, 80, std::nullopt, SelfReportSource::manual, std::nullopt},
       fromReport(mania, 0.8, {"Self-reported by user"}, manual, false, 80, std::nullopt)},
      {"a manual report that the rules agree with is validated and carries its notes",
       hypomanicDay,
       {hypomania, 65, "slept badly", SelfReportSource::manual, std::nullopt},
       fromReport(hypomania, 0.65, {"Self-reported: slept badly"}, manual, true, 65,
                  "slept badly")},
      {"empty notes are still quoted as notes",
       hypomanicDay,
       {euthymia, 90, "", SelfReportSource::manual, std::nullopt},
       fromReport(euthymia, 0.9, {"Self-reported: "}, manual, false, 90, "")},
      {"a keyword report names its keyword in double quotes",
       hypomanicDay,
       {hypomania, 20, "ignored notes", SelfReportSource::keyword, "invincible"},
       fromReport(hypomania, 0.7, {"Keyword detected: \"invincible\""}, keyword, true, std::nullopt,
                  std::nullopt)},
      {"a keyword report without a keyword, against the rules",
       hypomanicDay,
       {severeDepression, 100, std::nullopt, SelfReportSource::keyword, std::nullopt},
       fromReport(severeDepression, 0.7, {"Keyword detected in messages"}, keyword, false,
                  std::nullopt, std::nullopt)},
      {"a keyword report on a day without data is not validated",
       day(0.0, 0, 0.0),
       {unknown, 50, std::nullopt, SelfReportSource::keyword, "low"},
       fromReport(unknown, 0.7, {"Keyword detected: \"low\""}, keyword, false, std::nullopt,
                  std::nullopt)},
      {"a report on a held-back day is not held back",
       day(5.0, 13, 0.0, std::nullopt, HrvInput::missing()),
       {hypomania, 70, std::nullopt, SelfReportSource::manual, std::nullopt},
       fromReport(hypomania, 0.7, {"Self-reported by user"}, manual, true, 70, std::nullopt)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StateClassifier::classify(row.metrics, kTenPostsADay, row.report), row.expected);
  }
}

// Days whose rule states are known, for building series.
DailyMetrics stateDay(BipolarState state, std::string date) {
  switch (state) {
    case BipolarState::mania:
      return day(3.0, 20, 0.0, std::nullopt, HrvInput::notProvided(), std::move(date));
    case BipolarState::hypomania:
      return day(5.0, 13, 0.0, std::nullopt, HrvInput::notProvided(), std::move(date));
    case BipolarState::dysthymia:
      return day(9.0, 5, 0.0, std::nullopt, HrvInput::notProvided(), std::move(date));
    case BipolarState::moderateDepression:
      return day(11.0, 10, -0.4, std::nullopt, HrvInput::notProvided(), std::move(date));
    case BipolarState::severeDepression:
      return day(11.0, 10, -0.6, std::nullopt, HrvInput::notProvided(), std::move(date));
    default:
      return day(7.0, 10, 0.0, std::nullopt, HrvInput::notProvided(), std::move(date));
  }
}

std::vector<DailyMetrics> series(const std::vector<BipolarState>& states) {
  std::vector<DailyMetrics> days;
  for (std::size_t i = 0; i < states.size(); ++i) {
    days.push_back(stateDay(states[i], "2024-03-1" + std::to_string(i)));
  }
  return days;
}

std::vector<BipolarState> statesOf(const std::vector<StateClassification>& results) {
  std::vector<BipolarState> states;
  for (const auto& result : results) states.push_back(result.predictedState);
  return states;
}

TEST(StateClassifierTest, SeriesSmoothsAnIsolatedSwingAgainstUnsmoothedNeighbours) {
  using enum BipolarState;
  struct Row {
    std::string name;
    std::vector<BipolarState> rules;
    std::vector<BipolarState> expected;
  };
  const std::vector<Row> rows = {
      {"a hypomanic day between two depressive days",
       {severeDepression, hypomania, moderateDepression},
       {severeDepression, euthymia, moderateDepression}},
      {"a depressive day between two elevated days",
       {mania, dysthymia, hypomania},
       {mania, euthymia, hypomania}},
      {"a euthymic neighbour leaves the swing alone",
       {euthymia, hypomania, moderateDepression},
       {euthymia, hypomania, moderateDepression}},
      {"two days are never smoothed", {severeDepression, hypomania}, {severeDepression, hypomania}},
      {"alternating days are all judged on the unsmoothed neighbours",
       {mania, dysthymia, mania, dysthymia, mania},
       {mania, euthymia, euthymia, euthymia, mania}},
      {"the last day has one neighbour and is never changed",
       {dysthymia, mania, dysthymia, mania},
       {dysthymia, euthymia, euthymia, mania}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(statesOf(StateClassifier::classifySeries(series(row.rules), kTenPostsADay)),
              row.expected);
  }
}

TEST(StateClassifierTest, SmoothedDayExplainsItselfAndKeepsTheRuleReasons) {
  using enum BipolarState;
  const auto results = StateClassifier::classifySeries(
      series({severeDepression, hypomania, moderateDepression}), kTenPostsADay);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_EQ(results[1], algorithmic(euthymia, 0.5,
                                    {"Smoothed: Hypomania not corroborated by neighbors",
                                     "Moderate sleep deficit (<6h)", "Elevated activity"},
                                    "2024-03-11"));
  EXPECT_EQ(results[0], algorithmic(severeDepression, 0.85, kSevereReasons, "2024-03-10"));
}

TEST(StateClassifierTest, SeriesAppliesSelfReportsByDayAndNeverSmoothsThem) {
  using enum BipolarState;
  const std::vector<DailyMetrics> days = series({mania, dysthymia, mania});
  const SelfReportData lowDay{dysthymia, 60, std::nullopt, SelfReportSource::manual, std::nullopt};

  // The middle day reported by the user is kept as reported.
  const auto reportedMiddle =
      StateClassifier::classifySeries(days, kTenPostsADay, {{"2024-03-11", lowDay}});
  EXPECT_EQ(statesOf(reportedMiddle), (std::vector{mania, dysthymia, mania}));
  EXPECT_EQ(reportedMiddle[1].source, ClassificationSource::manual);
  EXPECT_EQ(reportedMiddle[1].isValidated, std::optional<bool>(true));

  // A self-reported neighbour counts like any other.
  const SelfReportData highDay{hypomania, 70, std::nullopt, SelfReportSource::manual, std::nullopt};
  const auto reportedNeighbour = StateClassifier::classifySeries(
      series({euthymia, dysthymia, mania}), kTenPostsADay, {{"2024-03-10", highDay}});
  EXPECT_EQ(statesOf(reportedNeighbour), (std::vector{hypomania, euthymia, mania}));

  // A report filed under another day changes nothing.
  const auto otherDay =
      StateClassifier::classifySeries(days, kTenPostsADay, {{"2024-04-11", lowDay}});
  EXPECT_EQ(statesOf(otherDay), (std::vector{mania, euthymia, mania}));
}

TEST(StateClassifierTest, HeldBackNeighbourIsNeitherElevatedNorDepressive) {
  using enum BipolarState;
  std::vector<DailyMetrics> days = series({hypomania, dysthymia, mania});
  days[0].avg_hrv = HrvInput::missing();
  EXPECT_EQ(statesOf(StateClassifier::classifySeries(days, kTenPostsADay)),
            (std::vector{unknown, dysthymia, mania}));
}

}  // namespace
}  // namespace aldercore
