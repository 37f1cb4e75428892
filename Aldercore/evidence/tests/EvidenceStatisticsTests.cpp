#include "Aldercore/evidence/EvidenceStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace aldercore {
namespace {

using Values = std::vector<double>;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EvidenceStatisticsRound4, RoundsToFourDecimalsWithHalvesAwayFromZero) {
  struct Row {
    const char* name;
    double input;
    double expected;
  };
  const std::vector<Row> rows = {
      {"a positive half rounds up", 0.00005, 0.0001},
      {"a negative half rounds down", -0.00005, -0.0001},
      {"below a half rounds toward zero", 0.00004, 0.0},
      {"a longer fraction", 2.71828, 2.7183},
      {"a longer negative fraction", -2.71828, -2.7183},
      {"a whole number stays", 3.0, 3.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EvidenceStatistics::round4(row.input), row.expected);
  }
}

TEST(EvidenceStatisticsSampleVariance, DividesBySampleSizeLessOne) {
  struct Row {
    const char* name;
    Values values;
    double expected;
  };
  const std::vector<Row> rows = {
      {"no values", {}, 0.0},
      {"one value", {7.0}, 0.0},
      {"one, two, three", {1.0, 2.0, 3.0}, 1.0},
      {"eight values with mean five", {2, 4, 4, 4, 5, 5, 7, 9}, 32.0 / 7.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_DOUBLE_EQ(EvidenceStatistics::sampleVariance(row.values), row.expected);
  }
}

TEST(EvidenceStatisticsNormalCDF, FollowsTheErrorFunctionApproximation) {
  // The approximation misses 0.5 at the centre by 5e-10.
  EXPECT_NEAR(EvidenceStatistics::normalCDF(0.0), 0.5000000005, 1e-15);
  EXPECT_NEAR(EvidenceStatistics::normalCDF(1.96), 0.9750021, 2e-7);
  EXPECT_NEAR(EvidenceStatistics::normalCDF(-1.96), 0.0249979, 2e-7);
  EXPECT_NEAR(EvidenceStatistics::normalCDF(8.0), 1.0, 1e-12);
  EXPECT_NEAR(EvidenceStatistics::normalCDF(-8.0), 0.0, 1e-12);
}

TEST(EvidenceStatisticsCompareGroups, GivesDifferenceIntervalAndPValue) {
  struct Row {
    const char* name;
    Values reference;
    Values comparison;
    std::optional<GroupComparison> expected;
  };
  const std::vector<Row> rows = {
      {"the worked example", {1, 2, 3}, {4, 5, 6}, GroupComparison{3.0, {0.3765, 5.6235}, 0.025}},
      {"swapped groups negate and mirror",
       {4, 5, 6},
       {1, 2, 3},
       GroupComparison{-3.0, {-5.6235, -0.3765}, 0.025}},
      {"unequal groups pool by degrees of freedom",
       {1, 2, 3, 4},
       {2, 4},
       GroupComparison{0.378, {-1.3395, 2.0955}, 0.6662}},
      {"a small shift", {1, 2, 3}, {2, 3, 4}, GroupComparison{1.0, {-0.7439, 2.7439}, 0.2611}},
      {"two constant groups with one mean",
       {5, 5, 5},
       {5, 5},
       GroupComparison{0.0, {0.0, 0.0}, 1.0}},
      {"two constant groups with different means", {5, 5, 5}, {6, 6}, std::nullopt},
      {"one reference value", {1}, {1, 2}, std::nullopt},
      {"one comparison value", {1, 2}, {3}, std::nullopt},
      {"no comparison values", {1, 2}, {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EvidenceStatistics::compareGroups(row.reference, row.comparison), row.expected);
  }
}

TEST(EvidenceStatisticsAdjustedPValues, StepsUpFromTheLargestPValue) {
  struct Row {
    const char* name;
    Values pValues;
    Values expected;
  };
  const std::vector<Row> rows = {
      {"the worked example in input order", {0.01, 0.04, 0.03, 0.5}, {0.04, 0.0533, 0.0533, 0.5}},
      {"no p-values", {}, {}},
      {"a single p-value stays", {0.025}, {0.025}},
      {"equal p-values share the larger rank's value", {0.02, 0.02}, {0.02, 0.02}},
      {"a smaller p-value never ends above a larger one's adjustment", {0.9, 0.8}, {0.9, 0.9}},
      {"the running value never exceeds one", {1.5}, {1.0}},
      {"a NaN ranks last and leaves the others alone", {kNaN, 0.01, 0.04}, {1.0, 0.03, 0.06}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EvidenceStatistics::adjustedPValues(row.pValues), row.expected);
  }
}

TEST(EvidenceStatisticsAverageRanks, SharesTheMeanRankAmongTies) {
  struct Row {
    const char* name;
    Values values;
    Values expected;
  };
  const std::vector<Row> rows = {
      {"a tie in the middle", {10, 20, 20, 5}, {2, 3.5, 3.5, 1}},
      {"all equal", {7, 7, 7}, {2, 2, 2}},
      {"no ties", {3, 1, 2}, {3, 1, 2}},
      {"two runs of ties", {1, 1, 2, 2}, {1.5, 1.5, 3.5, 3.5}},
      {"no values", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(EvidenceStatistics::averageRanks(row.values), row.expected);
  }
}

TEST(EvidenceStatisticsAverageRanks, TakesTheSortedOrderWhenGivenIt) {
  // 10, 20, 20, 5 sorted: position 3 (5), 0 (10), then the tie 1 and 2.
  const std::vector<std::size_t> order = {3, 0, 1, 2};
  EXPECT_EQ(EvidenceStatistics::averageRanksInOrder(Values{10, 20, 20, 5}, order),
            (Values{2, 3.5, 3.5, 1}));
  EXPECT_EQ(EvidenceStatistics::averageRanksInOrder(Values{}, {}), Values{});
}

TEST(EvidenceStatisticsPearson, CorrelatesOrAnswersNothingWithoutVariation) {
  struct Row {
    const char* name;
    Values x;
    Values y;
    std::optional<double> expected;
  };
  const std::vector<Row> rows = {
      {"a perfect positive line", {1, 2, 3}, {2, 4, 6}, 1.0},
      {"a perfect negative line", {1, 2, 3}, {3, 2, 1}, -1.0},
      {"one swapped pair", {1, 2, 3, 4}, {1, 3, 2, 4}, 0.8},
      {"a constant list", {4, 4, 4}, {1, 2, 3}, std::nullopt},
      {"no values", {}, {}, std::nullopt},
      {"lists of different lengths", {1, 2, 3}, {1, 2}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto rho = EvidenceStatistics::pearson(row.x, row.y);
    ASSERT_EQ(rho.has_value(), row.expected.has_value());
    if (rho) {
      EXPECT_NEAR(*rho, *row.expected, 1e-12);
    }
  }
}

}  // namespace
}  // namespace aldercore
