#include "Aldercore/foundations/DateKey.h"
#include "Aldercore/foundations/tests/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <limits>

namespace aldercore {
namespace {

TEST(DateKeyTest, UTCAndCalendarKeysNameDifferentDaysEastOfUTC) {
  const Instant lateEvening = Instant::fromUnixSeconds(1709335800);  // 2024-03-01 23:30 UTC
  EXPECT_EQ(DateKey::formatUTC(lateEvening), "2024-03-01");
  EXPECT_EQ(DateKey::format(lateEvening, Calendar::fixedOffset(7200)), "2024-03-02");
  EXPECT_EQ(DateKey::format(lateEvening, Calendar::utc()), "2024-03-01");
}

TEST(DateKeyTest, AnInstantWithoutADayHasNoKey) {
  for (const double seconds :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
    SCOPED_TRACE(seconds);
    const Instant instant = Instant::fromSecondsSinceReferenceDate(seconds);
    EXPECT_EQ(DateKey::formatUTC(instant), "");
    EXPECT_EQ(DateKey::formatLocal(instant), "");
  }
}

TEST(DateKeyTest, ParseUTCGivesMidnightAndFormatsBack) {
  const auto midnight = DateKey::parseUTC("2024-02-05");
  ASSERT_TRUE(midnight.has_value());
  EXPECT_EQ(*midnight, Instant::fromUnixSeconds(1707091200));
  EXPECT_EQ(DateKey::formatUTC(*midnight), "2024-02-05");
  for (const char* text :
       {"2023-02-29", "2024-02-05T00:00", "yesterday", "", " 2024-01-15", "2024-01-15 ", "20-01-01",
        "1998-1-20", "+024-01-15", "0000-01-01", "2024-02-30", "0100-02-29",
        "\u09e8\u09e6\u09e8\u09ea-\u09e6\u09e7-\u09e7\u09eb"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateKey::parseUTC(text).has_value());
  }
  // The Gregorian calendar before 1582 too (instants from Python's proleptic datetime).
  EXPECT_EQ(DateKey::parseUTC("0001-01-01"), Instant::fromUnixSeconds(-62135596800.0));
  EXPECT_EQ(DateKey::parseUTC("1000-01-01"), Instant::fromUnixSeconds(-30610224000.0));
  EXPECT_EQ(DateKey::formatUTC(Instant::fromUnixSeconds(-30610224000.0)), "1000-01-01");
  EXPECT_EQ(DateKey::formatUTC(Instant::fromUnixSeconds(253402214400.0)), "9999-12-31");
}

TEST(DateKeyTest, StableLocalTimestampAcceptsOnlyCanonicalKeys) {
  const Calendar tokyo = *Calendar::withTimeZone("Asia/Tokyo");
  const char* rejected[] = {"2024-2-05",  "24-02-05",   "2024-02-05-", "2024/02/05", "2023-02-29",
                            "2024-13-01", "2024-00-10", "+202-02-05",  "2024-+2-05", "2024-02-5 ",
                            "",           "--"};
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateKey::stableLocalTimestamp(text, tokyo).has_value());
  }
  const auto leapDay = DateKey::stableLocalTimestamp("2024-02-29", tokyo);
  ASSERT_TRUE(leapDay.has_value());
  EXPECT_EQ(tokyo.components(*leapDay), (DateComponents{2024, 2, 29, 12, 0, 0}));
  EXPECT_EQ(*leapDay, Instant::fromUnixSeconds(1709175600));  // 03:00 UTC
}

TEST(DateKeyTest, LocalKeysUseTheDevicesZone) {
  const testing::ScopedTimeZone kiritimati("Pacific/Kiritimati");  // UTC+14
  const Instant lateEvening = Instant::fromUnixSeconds(1709335800);
  EXPECT_EQ(DateKey::formatLocal(lateEvening), "2024-03-02");
  EXPECT_EQ(DateKey::todayLocal(), DateKey::format(Instant::now(), Calendar::current()));
}

TEST(DateKeyTest, LocalKeysFollowEveryFormOfTZ) {
  struct Row {
    const char* name;
    const char* tz;
    const char* expected;
  };
  // 2024-03-01 23:30 UTC, which is already 2 March from one hour east of UTC.
  const Instant lateEvening = Instant::fromUnixSeconds(1709335800);
  const Row rows[] = {
      {"a zone name", "Asia/Tokyo", "2024-03-02"},
      {"a zone name after a colon", ":Asia/Tokyo", "2024-03-02"},
      {"a path into the zone database", "/usr/share/zoneinfo/Asia/Tokyo", "2024-03-02"},
      {"a POSIX zone nine hours east", "JST-9", "2024-03-02"},
      // POSIX offsets count west: GMT+3 is three hours behind UTC.
      {"a POSIX zone three hours west", "GMT+3", "2024-03-01"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::ScopedTimeZone zone(row.tz);
    EXPECT_EQ(DateKey::formatLocal(lateEvening), row.expected);
    EXPECT_EQ(DateKey::format(lateEvening, Calendar::current()), row.expected);
  }
}

}  // namespace
}  // namespace aldercore
