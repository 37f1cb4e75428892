#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/foundations/ISO8601.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace aldercore {
namespace {

Instant at(const char* text) { return *ISO8601::parseInstant(text); }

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

TEST(OnDeviceAggregateTest, IdJoinsSourceDateAndType) {
  EXPECT_EQ(aggregate(std::nullopt, std::nullopt).id(), "iphone-1|2025-01-01|steps");
}

TEST(OnDeviceAggregateTest, ADeadlineThatReadsDecidesOtherwiseTheFlag) {
  const Instant now = at("2025-01-01T12:00:00Z");
  struct Row {
    const char* name;
    std::optional<std::string> deadline;
    std::optional<bool> stale;
    bool expected;
  };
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

TEST(HealthDayTest, PrefersTheFirstOfEachPairOfKeys) {
  HealthDay both{.date = "2025-01-01", .avgHrv = 40, .hrvAvg = 55, .avgHeartRate = 61,
                 .heartRateAvg = 70};
  EXPECT_EQ(both.hrv(), 40.0);
  EXPECT_EQ(both.heartRate(), 61.0);
  HealthDay second{.date = "2025-01-01", .hrvAvg = 55, .heartRateAvg = 70};
  EXPECT_EQ(second.hrv(), 55.0);
  EXPECT_EQ(second.heartRate(), 70.0);
  HealthDay neither{.date = "2025-01-01", .steps = 100};
  EXPECT_EQ(neither.hrv(), std::nullopt);
  EXPECT_EQ(neither.heartRate(), std::nullopt);
}

TEST(DashboardSnapshotTest, OnlyRowsAndACorrelationTierMakeASnapshotNonEmpty) {
  const VizDay day{.date = "2025-01-01", .posts = 3};
  struct Row {
    const char* name;
    DashboardSnapshot snapshot;
    bool expected;
  };
  const Row rows[] = {
      {"no tiers at all", {}, true},
      {"empty tiers", {EssentialTier{}, HealthTier{}, OptionalTier{}}, true},
      {"a viz tier with an empty daily list",
       {EssentialTier{.viz = VizTier{.dailyRaw = LossyArray<VizDay>{}}}}, true},
      {"summary totals and communication maps alone",
       {EssentialTier{.viz = VizTier{.summary = VizSummary{.totalPosts = 40, .totalDays = 3}},
                      .communication =
                          CommunicationTier{.dailySentiment = {{{"2025-01-01", 0.5}}},
                                            .dailyAbsolutist = {{{"2025-01-01", 0.1}}}}}},
       true},
      {"a health tier with empty lists",
       {std::nullopt, HealthTier{LossyArray<HealthDay>{}, LossyArray<OnDeviceAggregate>{}}}, true},
      {"one posting day", {EssentialTier{.viz = VizTier{.dailyRaw = LossyArray<VizDay>({day})}}}, false},
      {"one health day",
       {std::nullopt, HealthTier{.healthRaw = LossyArray<HealthDay>({HealthDay{.date = "2025-01-01"}})}},
       false},
      {"one device aggregate",
       {std::nullopt,
        HealthTier{.onDeviceAggregatesRaw = LossyArray<OnDeviceAggregate>({aggregate(std::nullopt, std::nullopt)})}},
       false},
      {"an empty correlation tier", {.optional = OptionalTier{.correlation = CorrelationTier{}}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.snapshot.isEmpty(), row.expected);
  }
}

}  // namespace
}  // namespace aldercore
