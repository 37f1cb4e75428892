/*
 * Checks the clock arithmetic of CircadianMath, where minutes of the day lie on a circle of 1440
 * and midnight is both ends. The tests cover the mean, the spread and the signed difference of
 * times, mostly as tables of named rows run through one loop. Inputs may lie outside a day, such
 * as 1500 or -60, and must wrap. The mean's checks use circularDiffMinutes to measure their error,
 * so a fault in the difference can also show up as a failing mean.
 */
#include "Aldercore/circadian/CircadianMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

// `minutes` may hold times outside 0 to 1440; `expected` is compared around the clock, so 0 also
// matches a mean of 1440.
struct MeanRow {
  std::string name;
  std::vector<double> minutes;
  double expected;
};

TEST(CircadianMathTest, CircularMeanFollowsTheClockFace) {
  const std::vector<MeanRow> rows = {
      {"a single evening time is its own mean", {1290.0}, 1290.0},
      {"a single early-morning time is its own mean", {35.5}, 35.5},
      {"two morning times average normally", {420.0, 480.0}, 450.0},
      {"23:20 and 00:20 average to 23:50", {1400.0, 20.0}, 1430.0},
      {"01:00 written as 1500 wraps and averages with 23:00 to midnight", {1380.0, 1500.0}, 0.0},
      {"a negative time wraps to the evening", {-60.0}, 1380.0},
      {"midnight and noon do not cancel in floating point and give 06:00", {0.0, 720.0}, 360.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<double> mean = CircadianMath::circularMeanMinutes(row.minutes);
    // Stops the test here, because reading an empty optional on the next lines would be undefined.
    ASSERT_TRUE(mean.has_value());
    // 0 and 1440 name the same moment; accept either side of midnight.
    const double distance = std::abs(CircadianMath::circularDiffMinutes(*mean, row.expected));
    EXPECT_LT(distance, 1e-9) << "mean " << *mean;
    EXPECT_GE(*mean, 0.0);
    // 1440 itself is allowed: a tiny negative angle plus a full day rounds to exactly 1440.0 in
    // floating point.
    EXPECT_LE(*mean, 1440.0);
  }
}

TEST(CircadianMathTest, MeanOfTimesAcrossMidnightIsMidnightNotNoon) {
  const std::vector<double> minutes = {1430.0, 10.0};
  const std::optional<double> mean = CircadianMath::circularMeanMinutes(minutes);
  ASSERT_TRUE(mean.has_value());
  // The plain average of 1430 and 10 is 720, noon. Rounding can leave the circular mean just above
  // 0 or just below 1440, so both ends pass.
  EXPECT_TRUE(std::abs(*mean) < 1e-9 || std::abs(*mean - 1440.0) < 1e-9) << *mean;
}

TEST(CircadianMathTest, ExactlyCancellingTimesGiveMidnightAndAnInfiniteSpread) {
  // Midnight twice and noon twice (once written as −720): the sines and the
  // cosines both sum to exactly zero.
  const std::vector<double> minutes = {0.0, 720.0, 0.0, -720.0};
  // Compared exactly, since sin(π) and sin(-π) cancel without a remainder. With only 0 and 720 a
  // sine of about 1e-16 would remain beside a zero cosine, which points to 06:00 as in the table
  // above.
  EXPECT_EQ(CircadianMath::circularMeanMinutes(minutes), 0.0);
  const std::optional<double> spread = CircadianMath::circularSDMinutes(minutes);
  ASSERT_TRUE(spread.has_value());
  // A resultant of zero has a logarithm of minus infinity, so the spread formula ends in plus
  // infinity.
  EXPECT_TRUE(std::isinf(*spread) && *spread > 0.0) << *spread;
}

TEST(CircadianMathTest, EmptyListsHaveNoMeanAndNoSpread) {
  const std::vector<double> none;
  // An empty list must differ from a mean of 0.0, which is a real time, midnight.
  EXPECT_EQ(CircadianMath::circularMeanMinutes(none), std::nullopt);
  EXPECT_EQ(CircadianMath::circularSDMinutes(none), std::nullopt);
}

struct SpreadRow {
  std::string name;
  std::vector<double> minutes;
  double expected;
};

TEST(CircadianMathTest, CircularSpreadMeasuresDistanceOnTheClock) {
  // Two times d minutes apart have a resultant length of cos(π·d/1440), so the
  // spread is √(−2 ln cos(π·d/1440)) · 1440 / 2π.
  const std::vector<SpreadRow> rows = {
      {"identical times have no spread", {600.0, 600.0, 600.0}, 0.0},
      {"a single time has no spread", {1234.5}, 0.0},
      // Here the summed sines and cosines give a resultant just above 1.
      {"identical times whose resultant rounds above one have no spread", {60.0, 60.0, 60.0}, 0.0},
      {"two hours apart across midnight", {1380.0, 60.0}, 60.34808165261931},
      {"two hours apart around noon", {600.0, 720.0}, 60.34808165261931},
      {"six hours apart", {0.0, 360.0}, 190.80746173396577},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<double> spread = CircadianMath::circularSDMinutes(row.minutes);
    ASSERT_TRUE(spread.has_value());
    // For two hours apart, cos(15°) is 0.9659, √(−2 ln 0.9659) is 0.2633, and times 1440 / 2π that
    // is 60.348. A resultant above 1 would put a negative number under the root, and the
    // not-a-number it gives fails this check.
    EXPECT_NEAR(*spread, row.expected, 1e-6);
  }
}

TEST(CircadianMathTest, SpreadAcrossMidnightEqualsTheSameGapAtNoon) {
  const std::vector<double> acrossMidnight = {1380.0, 60.0};
  const std::vector<double> aroundNoon = {600.0, 720.0};
  EXPECT_NEAR(*CircadianMath::circularSDMinutes(acrossMidnight),
              *CircadianMath::circularSDMinutes(aroundNoon), 1e-9);
}

struct DiffRow {
  std::string name;
  double a;
  double b;
  double expected;
};

// The result is a minus b, wrapped into the range above -720 up to and including 720. For 10 and
// 1430 the plain difference is -1420, and adding a day gives 20. Exactly half a day is always
// +720, whichever time comes first.
TEST(CircadianMathTest, SignedDifferenceLiesWithinHalfADay) {
  const std::vector<DiffRow> rows = {
      {"ten past midnight is twenty minutes after ten to midnight", 10.0, 1430.0, 20.0},
      {"ten to midnight is twenty minutes before ten past", 1430.0, 10.0, -20.0},
      {"noon against midnight is +720", 720.0, 0.0, 720.0},
      {"midnight against noon wraps from -720 to +720", 0.0, 720.0, 720.0},
      {"just under half a day earlier stays negative", 0.0, 719.0, -719.0},
      {"just over half a day later becomes earlier", 721.0, 0.0, -719.0},
      {"equal times differ by nothing", 300.0, 300.0, 0.0},
      {"a whole day apart is the same time", 1500.0, 60.0, 0.0},
      {"several days apart keeps the clock difference", 3 * 1440.0 + 90.0, 30.0, 60.0},
      {"a negative input wraps", -30.0, 30.0, -60.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_DOUBLE_EQ(CircadianMath::circularDiffMinutes(row.a, row.b), row.expected);
  }
}

}  // namespace
}  // namespace aldercore
