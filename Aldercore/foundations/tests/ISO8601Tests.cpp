#include "Aldercore/foundations/ISO8601.h"

#include <gtest/gtest.h>

namespace aldercore {
namespace {

// 2026-03-01T08:15:00Z.
constexpr Instant kMorning = Instant::fromUnixSeconds(1772352900);

TEST(ISO8601Test, WritesUTCWithoutFractionalSeconds) {
  EXPECT_EQ(ISO8601::format(kMorning), "2026-03-01T08:15:00Z");
  EXPECT_EQ(ISO8601::format(kMorning.addingSeconds(0.999)), "2026-03-01T08:15:00Z");
  // Rounded toward the past, also before the reference date.
  EXPECT_EQ(ISO8601::format(Instant::fromSecondsSinceReferenceDate(-0.5)), "2000-12-31T23:59:59Z");
  EXPECT_FALSE(ISO8601::format(Instant::fromSecondsSinceReferenceDate(1e300)).has_value());
}

TEST(ISO8601Test, ReadsInternetDateTimes) {
  struct Row {
    const char* name;
    const char* text;
    std::optional<Instant> whole;
    std::optional<Instant> fractional;
  };
  const Row rows[] = {
      {"Zulu", "2026-03-01T08:15:00Z", kMorning, std::nullopt},
      {"numeric offset", "2026-03-01T10:15:00+02:00", kMorning, std::nullopt},
      {"negative offset", "2026-03-01T03:15:00-05:00", kMorning, std::nullopt},
      {"fraction", "2026-03-01T08:15:00.250Z", std::nullopt, kMorning.addingSeconds(0.25)},
      {"long fraction", "2026-03-01T08:15:00.123456+00:00", std::nullopt,
       kMorning.addingSeconds(0.123456)},
      {"no zone", "2026-03-01T08:15:00", std::nullopt, std::nullopt},
      {"date only", "2026-03-01", std::nullopt, std::nullopt},
      {"one-digit month", "2026-3-01T08:15:00Z", std::nullopt, std::nullopt},
      {"space instead of T", "2026-03-01 08:15:00Z", std::nullopt, std::nullopt},
      {"impossible day", "2026-02-30T08:15:00Z", std::nullopt, std::nullopt},
      {"hour 24", "2026-03-01T24:00:00Z", std::nullopt, std::nullopt},
      {"minute 60", "2026-03-01T08:60:00Z", std::nullopt, std::nullopt},
      {"month 13", "2026-13-01T08:15:00Z", std::nullopt, std::nullopt},
      {"29 February of a common year", "2026-02-29T08:15:00Z", std::nullopt, std::nullopt},
      {"an offset past 23 hours", "2026-03-01T08:15:00+24:00", std::nullopt, std::nullopt},
      {"an offset of odd minutes", "2026-03-01T13:45:00+05:30", kMorning, std::nullopt},
      {"empty fraction", "2026-03-01T08:15:00.Z", std::nullopt, std::nullopt},
      {"trailing text", "2026-03-01T08:15:00Zjunk", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ISO8601::parse(row.text), row.whole);
    const auto fractional = ISO8601::parseWithFractionalSeconds(row.text);
    ASSERT_EQ(fractional.has_value(), row.fractional.has_value());
    if (fractional) {
      EXPECT_NEAR(fractional->secondsSinceReferenceDate, row.fractional->secondsSinceReferenceDate,
                  1e-6);
    }
    // The combined reading takes whichever form fits.
    EXPECT_EQ(ISO8601::parseInstant(row.text).has_value(), row.whole || row.fractional);
  }
}

// Every instant that reads can be written back: the years 0001 to 9999 in UTC, on the
// Gregorian calendar before 1582 too (instants from Python's proleptic datetime).
TEST(ISO8601Test, ReadsOnlyWhatCanBeWrittenBack) {
  struct Row {
    const char* name;
    const char* text;
    std::optional<double> unixSeconds;
  };
  const Row rows[] = {
      {"the first instant", "0001-01-01T00:00:00Z", -62135596800.0},
      {"the last instant", "9999-12-31T23:59:59Z", 253402300799.0},
      {"a Gregorian day before the change of 1582", "1582-10-04T00:00:00Z", -12220243200.0},
      {"1 March of the year 100", "0100-03-01T00:00:00Z", -59006361600.0},
      {"29 February of the year 100, not a leap year", "0100-02-29T00:00:00Z", std::nullopt},
      {"an offset into the year 0", "0001-01-01T00:00:00+00:01", std::nullopt},
      {"an offset into the year 10000", "9999-12-31T23:59:59-00:01", std::nullopt},
      {"a fraction into the year 0", "0001-01-01T00:00:00.5+00:01", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto instant = ISO8601::parseInstant(row.text);
    if (!row.unixSeconds) {
      EXPECT_FALSE(instant.has_value());
      continue;
    }
    ASSERT_TRUE(instant.has_value());
    EXPECT_EQ(instant->unixSeconds(), *row.unixSeconds);
    EXPECT_EQ(ISO8601::format(*instant), row.text);
  }
}

TEST(ISO8601Test, FractionsAreReadWithADecimalPointWhateverTheProcessLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed here";
  }
  const auto parsed = ISO8601::parseInstant("2026-03-01T08:15:00.5Z");
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_DOUBLE_EQ(parsed->secondsSince(kMorning), 0.5);
}

}  // namespace
}  // namespace aldercore
