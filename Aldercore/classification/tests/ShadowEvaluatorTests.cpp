#include "Aldercore/classification/ShadowEvaluator.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

using enum BipolarState;

TEST(ShadowEvaluatorTest, ScoresAgainstThePreviousLabel) {
  const std::vector<ShadowDay> days = {{"2024-03-01", euthymia, mania},
                                       {"2024-03-02", mania, hypomania},
                                       {"2024-03-03", moderateDepression, dysthymia}};
  const ShadowSummary summary = ShadowEvaluator::evaluate(days);
  EXPECT_EQ(summary, (ShadowSummary{2, 1.0, 0.5}));
  EXPECT_DOUBLE_EQ(summary.lift(), 0.5);
}

TEST(ShadowEvaluatorTest, StatesAgreeOnlyWithinTheirGroup) {
  struct Row {
    std::string name;
    BipolarState circadian;
    BipolarState label;
    bool agrees;
  };
  const std::vector<Row> rows = {
      {"psychosis and hypomania are both elevated", psychosis, hypomania, true},
      {"mixed episode and mania are both elevated", mixedEpisode, mania, true},
      {"severe depression and dysthymia are both depressive", severeDepression, dysthymia, true},
      {"euthymia agrees with euthymia", euthymia, euthymia, true},
      {"euthymia does not agree with dysthymia", euthymia, dysthymia, false},
      {"hypomania does not agree with euthymia", hypomania, euthymia, false},
      {"unknown agrees with unknown", unknown, unknown, true},
      {"unknown does not agree with euthymia", unknown, euthymia, false},
      {"mania does not agree with severe depression", mania, severeDepression, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The first labelled day only opens the chain; its label equals the scored
    // day's label, so the naive forecast always hits.
    const std::vector<ShadowDay> days = {{"2024-03-01", euthymia, row.label},
                                         {"2024-03-02", row.circadian, row.label}};
    EXPECT_EQ(ShadowEvaluator::evaluate(days), (ShadowSummary{1, row.agrees ? 1.0 : 0.0, 1.0}));
  }
}

TEST(ShadowEvaluatorTest, UnlabelledDaysDoNotBreakTheChain) {
  const std::vector<ShadowDay> days = {{"2024-03-01", euthymia, mania},
                                       {"2024-03-02", mania, std::nullopt},
                                       {"2024-03-03", euthymia, std::nullopt},
                                       {"2024-03-04", dysthymia, hypomania}};
  // The label "mania" carries over the two unlabelled days to forecast hypomania.
  EXPECT_EQ(ShadowEvaluator::evaluate(days), (ShadowSummary{1, 0.0, 1.0}));
}

TEST(ShadowEvaluatorTest, EachLabelBecomesTheNextForecast) {
  const std::vector<ShadowDay> days = {{"2024-03-01", euthymia, mania},
                                       {"2024-03-02", euthymia, dysthymia},
                                       {"2024-03-03", euthymia, std::nullopt},
                                       {"2024-03-04", euthymia, severeDepression}};
  // Mania misses dysthymia; dysthymia, carried over the gap, hits severe depression.
  EXPECT_EQ(ShadowEvaluator::evaluate(days), (ShadowSummary{2, 0.0, 0.5}));
}

TEST(ShadowEvaluatorTest, FewerThanTwoLabelledDaysScoreNothing) {
  const std::vector<std::pair<std::string, std::vector<ShadowDay>>> rows = {
      {"no days", {}},
      {"no labelled day",
       {{"2024-03-01", mania, std::nullopt}, {"2024-03-02", mania, std::nullopt}}},
      {"one labelled day", {{"2024-03-01", mania, mania}, {"2024-03-02", mania, std::nullopt}}},
  };
  for (const auto& [name, days] : rows) {
    SCOPED_TRACE(name);
    const ShadowSummary summary = ShadowEvaluator::evaluate(days);
    EXPECT_EQ(summary, (ShadowSummary{0, 0.0, 0.0}));
    EXPECT_EQ(summary.lift(), 0.0);
  }
}

TEST(ShadowEvaluatorTest, DaysAreTakenInDateOrderWhateverTheInputOrder) {
  // The worked example again, shuffled: sorted, mania is the first label.
  const std::vector<ShadowDay> days = {{"2024-03-03", moderateDepression, dysthymia},
                                       {"2024-03-01", euthymia, mania},
                                       {"2024-03-02", mania, hypomania}};
  EXPECT_EQ(ShadowEvaluator::evaluate(days), (ShadowSummary{2, 1.0, 0.5}));
}

TEST(ShadowRecordsTest, JsonOmitsAnAbsentLabelAndWritesTheLift) {
  const JSONEncoder& encoder = JSONCoders::encoder();
  const JSONDecoder& decoder = JSONCoders::decoder();
  const ShadowDay unlabelled{"2024-03-01", euthymia, std::nullopt};
  const ShadowDay labelled{"2024-03-02", mania, hypomania};
  EXPECT_EQ(encoder.encode(unlabelled), R"({"date":"2024-03-01","circadianState":"Euthymia"})");
  EXPECT_EQ(encoder.encode(labelled),
            R"({"date":"2024-03-02","circadianState":"Mania","label":"Hypomania"})");
  EXPECT_EQ(decoder.decode<ShadowDay>(encoder.encode(labelled)), labelled);
  EXPECT_EQ(decoder.decode<ShadowDay>(R"({"date":"2024-03-01","circadianState":"Euthymia",)"
                                      R"("label":null})"),
            unlabelled);

  const ShadowSummary summary{2, 1.0, 0.5};
  const std::string text = encoder.encode(summary);
  EXPECT_EQ(text, R"({"scoredDays":2,"circadianAccuracy":1.0,"baselineAccuracy":0.5,"lift":0.5})");
  EXPECT_EQ(decoder.decode<ShadowSummary>(text), summary);

  const std::vector<std::pair<std::string, std::string>> rejected = {
      {"a legacy adjective is not a state", R"({"date":"2024-03-01","circadianState":"Manic"})"},
      {"a day without its circadian state", R"({"date":"2024-03-01","label":"Mania"})"},
  };
  for (const auto& [name, json] : rejected) {
    SCOPED_TRACE(name);
    EXPECT_THROW(decoder.decode<ShadowDay>(json), DecodingError);
  }
}

}  // namespace
}  // namespace aldercore
