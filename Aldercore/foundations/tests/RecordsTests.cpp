#include "Aldercore/foundations/Baselines.h"
#include "Aldercore/foundations/DailyMetrics.h"
#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/foundations/SelfReportData.h"
#include "Aldercore/foundations/StateClassification.h"
#include "Aldercore/foundations/UUID.h"

#include <gtest/gtest.h>

#include <limits>

namespace aldercore {
namespace {

const JSONEncoder& encoder() { return JSONCoders::encoder(); }
const JSONDecoder& decoder() { return JSONCoders::decoder(); }

DailyMetrics day(double sleep, std::int64_t posts, HrvInput hrv = HrvInput::notProvided()) {
  return {"2024-03-01", sleep, posts, 0.25, 8000, std::nullopt, hrv};
}

TEST(DailyMetricsTest, AvgHrvHasThreeForms) {
  struct Row {
    const char* name;
    HrvInput hrv;
    const char* json;
  };
  const Row rows[] = {
      {"not provided omits the key", HrvInput::notProvided(),
       R"({"date":"2024-03-01","sleep_hours":7.5,"posts":3,"sentiment":0.25,"steps":8000})"},
      {"missing writes an explicit null", HrvInput::missing(),
       R"({"date":"2024-03-01","sleep_hours":7.5,"posts":3,"sentiment":0.25,"steps":8000,"avg_hrv":null})"},
      {"measured writes the number", HrvInput::measured(42.5),
       R"({"date":"2024-03-01","sleep_hours":7.5,"posts":3,"sentiment":0.25,"steps":8000,"avg_hrv":42.5})"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DailyMetrics metrics = day(7.5, 3, row.hrv);
    EXPECT_EQ(encoder().encode(metrics), row.json);
    EXPECT_EQ(decoder().decode<DailyMetrics>(row.json), metrics);
  }
  EXPECT_NE(HrvInput::measured(0.0), HrvInput::missing());
  EXPECT_NE(HrvInput::measured(1.0), HrvInput::measured(2.0));
}

TEST(DailyMetricsTest, OptionalStdevAndRequiredKeys) {
  const auto decoded = decoder().decode<DailyMetrics>(
      R"({"steps":1,"sentiment":0,"posts":0,"sleep_hours":0,"date":"2024-03-01","sentiment_stdev":null})");
  EXPECT_FALSE(decoded.sentiment_stdev.has_value());
  EXPECT_EQ(decoded.avg_hrv, HrvInput::notProvided());

  DailyMetrics withStdev = day(6, 1);
  withStdev.sentiment_stdev = 0.125;
  EXPECT_EQ(decoder().decode<DailyMetrics>(encoder().encode(withStdev)), withStdev);

  for (
      const char* text :
      {R"({"date":"2024-03-01","sleep_hours":7,"posts":3,"sentiment":0})",
       R"({"date":"2024-03-01","sleep_hours":7,"posts":3.5,"sentiment":0,"steps":1})",
       R"({"date":"2024-03-01","sleep_hours":7,"posts":3,"sentiment":0,"steps":1,"avg_hrv":"high"})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(decoder().decode<DailyMetrics>(text), DecodingError);
  }
}

TEST(BaselinesTest, CalculatesOverTheWholeList) {
  EXPECT_EQ(Baselines::calculate({}), (Baseline{7.0, 10.0, 0.0}));
  // The zero-sleep day is left out of sleep but counts for posts.
  const Baseline mixed = Baselines::calculate({day(0, 0), day(6, 3), day(8, 6)});
  EXPECT_DOUBLE_EQ(mixed.avgSleep, 7.0);
  EXPECT_DOUBLE_EQ(mixed.avgPosts, 3.0);
  EXPECT_DOUBLE_EQ(mixed.avgSentiment, 0.25);
  EXPECT_DOUBLE_EQ(Baselines::calculate({day(0, 4), day(0, 2)}).avgSleep, 0.0);

  const Baseline baseline{6.5, 12.0, -0.125};
  EXPECT_EQ(encoder().encode(baseline),
            R"({"avgSleep":6.5,"avgPosts":12.0,"avgSentiment":-0.125})");
  EXPECT_EQ(decoder().decode<Baseline>(encoder().encode(baseline)), baseline);
  EXPECT_THROW(decoder().decode<Baseline>(R"({"avgSleep":6.5,"avgPosts":12})"), DecodingError);
}

TEST(StateClassificationTest, EncodesOnlyPresentOptionals) {
  StateClassification classification{"2024-03-01",
                                     BipolarState::hypomania,
                                     0.7,
                                     {"Sleep 4.5h"},
                                     ClassificationSource::algorithmic};
  EXPECT_EQ(JSONDocument(encoder().encode(classification)).root().size(), 5u);
  EXPECT_EQ(decoder().decode<StateClassification>(encoder().encode(classification)),
            classification);

  classification.isConfirmed = false;
  classification.selfReportConfidence = 80;
  classification.selfReportNotes = "rough night";
  classification.isValidated = true;
  classification.source = ClassificationSource::manual;
  EXPECT_EQ(JSONDocument(encoder().encode(classification)).root().size(), 9u);
  EXPECT_EQ(decoder().decode<StateClassification>(encoder().encode(classification)),
            classification);
}

TEST(StateClassificationTest, RequiresReasonsAndKnownRawValues) {
  const auto decoded = decoder().decode<StateClassification>(
      R"({"date":"2024-03-01","predictedState":"Unknown","confidence":0,"reasons":[],"source":"keyword"})");
  EXPECT_TRUE(decoded.reasons.empty());
  EXPECT_EQ(decoded.source, ClassificationSource::keyword);
  for (
      const char* text :
      {R"({"date":"2024-03-01","predictedState":"Unknown","confidence":0,"source":"manual"})",
       R"({"date":"2024-03-01","predictedState":"Manic","confidence":0,"reasons":[],"source":"manual"})",
       R"({"date":"2024-03-01","predictedState":"Mania","confidence":0,"reasons":[],"source":"rules"})"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(decoder().decode<StateClassification>(text), DecodingError);
  }
}

TEST(StateClassificationTest, ConfidencePercentRoundsHalvesAwayFromZero) {
  struct Row {
    double confidence;
    std::int64_t percent;
  };
  const Row rows[] = {
      {0.7, 70},
      {0.5, 50},
      {0.125, 13},
      {0.0, 0},
      {1.0, 100},
      {-0.125, -13},
      // Not finite: no percent exists, so 0 rather than undefined behaviour.
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {std::numeric_limits<double>::infinity(), 0},
      // Beyond the 64-bit range: the nearest end of it.
      {1e300, std::numeric_limits<std::int64_t>::max()},
      {-1e300, std::numeric_limits<std::int64_t>::min()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.confidence);
    StateClassification classification;
    classification.confidence = row.confidence;
    EXPECT_EQ(classification.confidencePercent(), row.percent);
  }
}

TEST(SelfReportDataTest, RoundTripsAndRefusesClassificationOnlySources) {
  const SelfReportData report{BipolarState::dysthymia, 60, std::nullopt, SelfReportSource::keyword,
                              "exhausted"};
  EXPECT_EQ(encoder().encode(report),
            R"({"state":"Dysthymia","confidence":60,"source":"keyword","keyword":"exhausted"})");
  EXPECT_EQ(decoder().decode<SelfReportData>(encoder().encode(report)), report);
  EXPECT_THROW(decoder().decode<SelfReportData>(
                   R"({"state":"Dysthymia","confidence":60,"source":"algorithmic"})"),
               DecodingError);
}

TEST(UUIDTest, ReadsEitherCaseAndWritesUpperCase) {
  const auto uuid = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
  ASSERT_TRUE(uuid.has_value());
  EXPECT_EQ(uuid->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(UUID::fromString("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), uuid);
  for (const char* text :
       {"e621e1f8c36c495a93fc0c247a3e6e5f", "e621e1f8-c36c-495a-93fc-0c247a3e6e5",
        "g621e1f8-c36c-495a-93fc-0c247a3e6e5f", "e621e1f8-c36c-495a-93fc_0c247a3e6e5f",
        "{e621e1f8-c36c-495a-93fc-0c247a3e6e5}"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UUID::fromString(text).has_value());
  }
}

}  // namespace
}  // namespace aldercore
