#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/tests/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/tztrans.h>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace aldercore {
namespace {

using testing::ScopedTimeZone;

Calendar zone(const char* identifier) {
  auto calendar = Calendar::withTimeZone(identifier);
  EXPECT_TRUE(calendar.has_value()) << identifier;
  return calendar.value_or(Calendar::utc());
}

// 2024-03-01 23:30:00 UTC.
constexpr Instant kLateOnFirstOfMarch = Instant::fromUnixSeconds(1709335800);

TEST(CalendarTest, ComponentsFollowTheCalendarsZone) {
  struct Row {
    const char* name;
    Calendar calendar;
    DateComponents expected;
  };
  const Row rows[] = {
      {"UTC keeps the UTC day", Calendar::utc(), {2024, 3, 1, 23, 30, 0}},
      {"two hours east is the next day", Calendar::fixedOffset(7200), {2024, 3, 2, 1, 30, 0}},
      {"New York is five hours behind in winter",
       zone("America/New_York"),
       {2024, 3, 1, 18, 30, 0}},
      {"India's half-hour offset", zone("Asia/Kolkata"), {2024, 3, 2, 5, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.calendar.components(kLateOnFirstOfMarch), row.expected);
  }
}

// The fields as ICU's own calendar computes them, for comparison.
DateComponents icuFields(const char* identifier, double unixMillis) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)), status);
  calendar.setTime(unixMillis, status);
  DateComponents fields{calendar.get(UCAL_YEAR, status),   calendar.get(UCAL_MONTH, status) + 1,
                        calendar.get(UCAL_DATE, status),   calendar.get(UCAL_HOUR_OF_DAY, status),
                        calendar.get(UCAL_MINUTE, status), calendar.get(UCAL_SECOND, status)};
  EXPECT_TRUE(U_SUCCESS(status));
  return fields;
}

TEST(CalendarTest, ComponentsAgreeWithICUsCalendarAcrossCenturiesAndTransitions) {
  const char* zones[] = {
      "Europe/Berlin",   "America/Santiago", "Australia/Lord_Howe", "Asia/Kolkata",
      "Pacific/Chatham", "America/St_Johns", "Africa/Casablanca",   "UTC"};
  for (const char* identifier : zones) {
    SCOPED_TRACE(identifier);
    const Calendar calendar = zone(identifier);
    std::vector<double> instants;
    // From 1583 to 2400 in uneven steps, so every hour and minute of the day comes up.
    for (double seconds = -12212553600.0; seconds < 13569465600.0;
         seconds += 37 * 86400.0 + 11831.0) {
      instants.push_back(seconds);
    }
    // Either side of every offset change from 2023 to 2026, to the second.
    std::unique_ptr<icu::BasicTimeZone> basic(static_cast<icu::BasicTimeZone*>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier))));
    icu::TimeZoneTransition transition;
    UDate cursor = 1672531200000.0;
    while (basic->getNextTransition(cursor, false, transition) &&
           transition.getTime() < 1798761600000.0) {
      cursor = transition.getTime();
      for (const double delta : {-1800.0, -1.0, -0.001, 0.0, 1.0, 1800.0}) {
        instants.push_back(cursor / 1000.0 + delta);
      }
    }
    int mismatches = 0;
    for (const double unixSeconds : instants) {
      const auto fields = calendar.components(Instant::fromUnixSeconds(unixSeconds));
      if (fields != icuFields(identifier, unixSeconds * 1000.0) && ++mismatches <= 3) {
        ADD_FAILURE() << "differs from ICU at " << unixSeconds;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(CalendarTest, DateOfComponentsIsTheInverseAndRollsOver) {
  const Calendar berlin = zone("Europe/Berlin");
  EXPECT_EQ(berlin.date({2024, 3, 2, 0, 30, 0}), kLateOnFirstOfMarch);
  // Absent fields take their lowest value; 30 February rolls over into March.
  EXPECT_EQ(Calendar::utc().date({2023, 2, 30, {}, {}, {}}),
            Calendar::utc().date({2023, 3, 2, 0, 0, 0}));
}

TEST(CalendarTest, AddingDaysKeepsTheClockTimeAcrossDaylightSaving) {
  const Calendar berlin = zone("Europe/Berlin");
  // Summer time starts on 2025-03-30 in Berlin: 30 calendar days before
  // 2025-03-31 10:00 is 2025-03-01 10:00, which is 30 days less one hour earlier.
  const Instant end = *berlin.date({2025, 3, 31, 10, 0, 0});
  const auto start = berlin.addingDays(-30, end);
  ASSERT_TRUE(start.has_value());
  EXPECT_EQ(berlin.components(*start), (DateComponents{2025, 3, 1, 10, 0, 0}));
  EXPECT_DOUBLE_EQ(end.secondsSince(*start), 30 * 86400.0 - 3600.0);
}

TEST(CalendarTest, StartOfDayIsTheFirstInstantOfTheLocalDay) {
  const Calendar plusTwo = Calendar::fixedOffset(7200);
  EXPECT_EQ(plusTwo.startOfDay(kLateOnFirstOfMarch), plusTwo.date({2024, 3, 2, 0, 0, 0}));
}

TEST(CalendarTest, NextTimeZoneTransitionIsTheNextOffsetChange) {
  const Calendar berlin = zone("Europe/Berlin");
  const Instant newYear = Instant::fromUnixSeconds(1735689600);        // 2025-01-01 00:00 UTC
  const Instant springForward = Instant::fromUnixSeconds(1743296400);  // 2025-03-30 01:00 UTC
  EXPECT_EQ(berlin.nextTimeZoneTransition(newYear), springForward);
  // Strictly after: from the change itself the next one is the autumn change.
  EXPECT_EQ(berlin.nextTimeZoneTransition(springForward),
            Instant::fromUnixSeconds(1761440400));  // 2025-10-26 01:00 UTC
  EXPECT_FALSE(Calendar::utc().nextTimeZoneTransition(newYear).has_value());
  EXPECT_FALSE(Calendar::fixedOffset(19800).nextTimeZoneTransition(newYear).has_value());
  EXPECT_FALSE(zone("Asia/Kolkata").nextTimeZoneTransition(newYear).has_value());
}

TEST(CalendarTest, InstantsOutsideTheCalendarsRangeAnswerNothing) {
  for (const double seconds : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(seconds);
    const Instant instant = Instant::fromSecondsSinceReferenceDate(seconds);
    EXPECT_FALSE(Calendar::utc().components(instant).has_value());
    EXPECT_FALSE(Calendar::utc().addingDays(1, instant).has_value());
  }
}

TEST(CalendarTest, FixedOffsetsBeyondEighteenHoursStopThere) {
  struct Row {
    const char* name;
    int secondsFromGMT;
    DateComponents expected;
  };
  const Row rows[] = {
      {"eighteen hours east", 18 * 3600, {2024, 3, 2, 17, 30, 0}},
      {"the largest int", std::numeric_limits<int>::max(), {2024, 3, 2, 17, 30, 0}},
      {"the smallest int", std::numeric_limits<int>::min(), {2024, 3, 1, 5, 30, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Calendar::fixedOffset(row.secondsFromGMT).components(kLateOnFirstOfMarch),
              row.expected);
  }
  EXPECT_EQ(Calendar::fixedOffset(std::numeric_limits<int>::min()).timeZoneIdentifier(),
            "GMT-1800");
}

TEST(CalendarTest, UnknownZoneIdentifiersAreRefused) {
  EXPECT_FALSE(Calendar::withTimeZone("Mars/Olympus_Mons").has_value());
  EXPECT_EQ(Calendar::fixedOffset(-16200).timeZoneIdentifier(), "GMT-0430");
  EXPECT_EQ(Calendar::utc().timeZoneIdentifier(), "GMT");
}

TEST(CalendarTest, AutoupdatingCurrentFollowsTheSystemZoneWhileCurrentKeepsItsOwn) {
  const ScopedTimeZone tokyo("Asia/Tokyo");
  const Calendar following = Calendar::autoupdatingCurrent();
  const Calendar snapshot = Calendar::current();
  EXPECT_EQ(following.components(kLateOnFirstOfMarch)->hour, 8);

  const ScopedTimeZone losAngeles("America/Los_Angeles");
  EXPECT_EQ(following.components(kLateOnFirstOfMarch)->hour, 15);
  EXPECT_EQ(snapshot.components(kLateOnFirstOfMarch)->hour, 8);
  EXPECT_EQ(following.timeZoneIdentifier(), "America/Los_Angeles");
}

TEST(CalendarTest, CurrentReadsTZInThePOSIXFormAsLibcDoes) {
  struct Row {
    const char* name;
    const char* tz;
    double unixSeconds;
    DateComponents expected;
  };
  // Offsets in this form count west of UTC; the rules give month, week (5 is the
  // last) and weekday (0 is Sunday), or a day of a year without 29 February, at a
  // local time that is 02:00 unless given.
  const Row rows[] = {
      {"half an hour past a whole offset", "IST-5:30", 1709335800, {2024, 3, 2, 5, 0, 0}},
      {"a quoted name", "<+0330>-3:30", 1709335800, {2024, 3, 2, 3, 0, 0}},
      {"central European winter", "CET-1CEST,M3.5.0,M10.5.0/3", 1709335800, {2024, 3, 2, 0, 30, 0}},
      {"summer time from the last Sunday of March, 01:00 UTC",
       "CET-1CEST,M3.5.0,M10.5.0/3",
       1711846800,
       {2024, 3, 31, 3, 0, 0}},
      {"a second before it", "CET-1CEST,M3.5.0,M10.5.0/3", 1711846799, {2024, 3, 31, 1, 59, 59}},
      {"winter again from 03:00 summer time on the last Sunday of October",
       "CET-1CEST,M3.5.0,M10.5.0/3",
       1729990800,
       {2024, 10, 27, 2, 0, 0}},
      {"summer time without rules follows the US dates",
       "CET-1CEST",
       1729990800,
       {2024, 10, 27, 3, 0, 0}},
      {"southern summer in March",
       "AEST-10AEDT,M10.1.0,M4.1.0/3",
       1709335800,
       {2024, 3, 2, 10, 30, 0}},
      {"southern winter in July",
       "AEST-10AEDT,M10.1.0,M4.1.0/3",
       1719876600,
       {2024, 7, 2, 9, 30, 0}},
      {"days of the year: J300 is 27 October",
       "XXX3YYY,J60/1,J300",
       1729990800,
       {2024, 10, 26, 23, 0, 0}},
      {"and summer time has ended by 06:00 UTC",
       "XXX3YYY,J60/1,J300",
       1730008800,
       {2024, 10, 27, 3, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ScopedTimeZone zone(row.tz);
    const Instant instant = Instant::fromUnixSeconds(row.unixSeconds);
    EXPECT_EQ(Calendar::current().components(instant), row.expected);
    EXPECT_EQ(Calendar::autoupdatingCurrent().components(instant), row.expected);
  }
}

TEST(CalendarTest, CopiesUsedOnSeveralThreadsAgreeWithOneThread) {
  const Calendar berlin = zone("Europe/Berlin");
  std::vector<Instant> instants;
  for (int i = 0; i < 400; ++i) instants.push_back(Instant::fromUnixSeconds(1.7e9 + i * 7919.5));
  std::vector<std::optional<DateComponents>> expected;
  for (const Instant instant : instants) expected.push_back(berlin.components(instant));

  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t, copy = berlin] {
      for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < instants.size(); ++i) {
          // Interleave another operation so a shared calendar's state would leak.
          if (!copy.addingDays(t + 1, instants[i])) ++mismatches[t];
          if (copy.components(instants[i]) != expected[i]) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(InstantTest, ConvertsToAndFromTheSystemClock) {
  const Instant instant = Instant::fromSecondsSinceReferenceDate(700000000.25);
  EXPECT_DOUBLE_EQ(instant.unixSeconds(), 1678307200.25);
  EXPECT_EQ(Instant::fromSystemClock(instant.toSystemClock()), instant);
  EXPECT_EQ(Instant::fromSecondsSinceReferenceDate(1e300).toSystemClock(),
            std::chrono::system_clock::time_point::max());
}

TEST(InstantTest, TheClocksOwnEndsConvertWithoutOverflow) {
  // The ends of a nanosecond clock: ±9223372036.854775808 s from 1970, less the
  // 978307200 s from 1970 to 2001.
  EXPECT_DOUBLE_EQ(Instant::fromSystemClock(std::chrono::system_clock::time_point::min())
                       .secondsSinceReferenceDate,
                   -10201679236.854775808);
  EXPECT_DOUBLE_EQ(Instant::fromSystemClock(std::chrono::system_clock::time_point::max())
                       .secondsSinceReferenceDate,
                   8245064836.854775807);
  // What the far past clamps to reads back as an instant, not as undefined behaviour.
  EXPECT_LT(
      Instant::fromSystemClock(Instant::fromSecondsSinceReferenceDate(-1e300).toSystemClock()),
      Instant::fromSecondsSinceReferenceDate(-1e10));
}

}  // namespace
}  // namespace aldercore
