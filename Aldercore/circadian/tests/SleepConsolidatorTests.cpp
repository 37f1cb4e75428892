/*
 * Checks how SleepConsolidator turns raw sleep intervals into sessions and into minutes per stage
 * label. Both functions join intervals separated by no more than a merge gap, and credit the
 * result to the day on which the joined episode ends in the caller's zone. The tests build
 * instants from Berlin wall-clock times, so expected days and minutes can be read off a local
 * clock. Separate tests cover nights with a clock change and the same night read in UTC.
 */
#include "Aldercore/circadian/SleepConsolidator.h"
#include "Aldercore/foundations/Calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace aldercore {
namespace {

// Berlin is an hour ahead of UTC in winter and changes its clocks, so mixing up UTC and local time
// shows in the results.
Calendar berlin() { return *Calendar::withTimeZone("Europe/Berlin"); }

// The instant at a wall-clock time in `calendar`'s zone.
Instant at(const Calendar& calendar, int year, int month, int day, int hour, int minute,
           int second = 0) {
  const auto instant = calendar.date({year, month, day, hour, minute, second});
  // A function that returns a value cannot use ASSERT_TRUE, so a failed lookup is recorded here
  // and a default instant lets the test run on.
  EXPECT_TRUE(instant.has_value());
  return instant.value_or(Instant{});
}

// Each expected session holds the wake-up day, the midpoint as minutes on the local clock, and the
// minutes asleep.
struct ConsolidateRow {
  std::string name;
  std::vector<SleepInterval> intervals;
  double gapMergeMinutes;
  std::vector<SleepSession> expected;
};

TEST(SleepConsolidatorTest, ConsolidateJoinsFragmentsIntoNightsOnTheWakeUpDay) {
  const Calendar zone = berlin();
  const auto jan = [&](int day, int hour, int minute, int second = 0) {
    return at(zone, 2024, 1, day, hour, minute, second);
  };
  // Two fragments, 120 and 290 minutes long, with ten minutes awake between them. Joined, they run
  // from 23:00 to 06:00 with the midpoint at 02:30, minute 150, but only 410 minutes count as
  // sleep because the gap is left out.
  const std::vector<SleepInterval> splitNight = {{jan(14, 23, 0), jan(15, 1, 0)},
                                                 {jan(15, 1, 10), jan(15, 6, 0)}};
  // The merge gap is inclusive. In the row with -120 the fragments overlap by an hour, so their
  // gap is -60, which is greater than -120; comparing only those two numbers would split them, yet
  // overlap must always join. The night from 22:00 to 00:30 has its midpoint at 23:15, minute
  // 1395, on the evening before the day it is credited to.
  const std::vector<ConsolidateRow> rows = {
      {"a ten-minute gap within a fifteen-minute merge gap is one night",
       splitNight,
       15.0,
       {{"2024-01-15", 150.0, 410.0}}},
      {"a gap exactly as long as the merge gap still joins",
       splitNight,
       10.0,
       {{"2024-01-15", 150.0, 410.0}}},
      {"a five-minute merge gap leaves two sessions, both on the wake-up day",
       splitNight,
       5.0,
       {{"2024-01-15", 0.0, 120.0}, {"2024-01-15", 215.0, 290.0}}},
      {"a fragment inside another adds no sleep",
       {{jan(14, 23, 0), jan(15, 7, 0)}, {jan(15, 0, 0), jan(15, 2, 0)}},
       0.0,
       {{"2024-01-15", 180.0, 480.0}}},
      {"overlapping fragments count their union once",
       {{jan(14, 23, 0), jan(15, 3, 0)}, {jan(15, 2, 0), jan(15, 6, 0)}},
       0.0,
       {{"2024-01-15", 150.0, 420.0}}},
      {"overlapping fragments join even with a negative merge gap",
       {{jan(14, 23, 0), jan(15, 3, 0)}, {jan(15, 2, 0), jan(15, 6, 0)}},
       -120.0,
       {{"2024-01-15", 150.0, 420.0}}},
      {"a night ending at 00:30 belongs to the day that starts at that midnight",
       {{jan(14, 22, 0), jan(15, 0, 30)}},
       15.0,
       {{"2024-01-15", 1395.0, 150.0}}},
      {"the midpoint keeps whole minutes and drops the seconds",
       {{jan(14, 22, 0), jan(15, 6, 1, 50)}},
       15.0,
       {{"2024-01-15", 120.0, 481.0 + 50.0 / 60.0}}},
      {"a nap and a night of the same day are both returned, in order of start",
       {{jan(15, 14, 0), jan(15, 14, 40)}, {jan(14, 22, 0), jan(15, 6, 30)}},
       15.0,
       {{"2024-01-15", 135.0, 510.0}, {"2024-01-15", 860.0, 40.0}}},
      {"empty and reversed intervals are ignored",
       {{jan(15, 2, 0), jan(15, 2, 0)},
        {jan(15, 5, 0), jan(15, 3, 0)},
        {jan(14, 23, 0), jan(15, 6, 0)}},
       15.0,
       {{"2024-01-15", 150.0, 420.0}}},
      {"only empty intervals give no sessions", {{jan(15, 2, 0), jan(15, 2, 0)}}, 15.0, {}},
      {"no intervals give no sessions", {}, 15.0, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The vectors must agree in count and order too. The nap row lists the nap first, so it passes
    // only if sessions come back sorted by start.
    EXPECT_EQ(SleepConsolidator::consolidate(row.intervals, zone, row.gapMergeMinutes),
              row.expected);
  }
}

TEST(SleepConsolidatorTest, ConsolidateMeasuresRealTimeAcrossDaylightSavingChanges) {
  const Calendar zone = berlin();
  // 23:00 CET to 07:00 CEST is seven hours; the midpoint is 01:30 UTC, 03:30 local.
  const std::vector<SleepInterval> springNight = {
      {at(zone, 2024, 3, 30, 23, 0), at(zone, 2024, 3, 31, 7, 0)}};
  // Subtracting clock readings would give 480 minutes and a midpoint of 03:00. The midpoint is the
  // clock reading 03:30, minute 210, although only 150 minutes have passed since local midnight.
  EXPECT_EQ(SleepConsolidator::consolidate(springNight, zone, 15.0),
            (std::vector<SleepSession>{{"2024-03-31", 210.0, 420.0}}));
  // 23:00 CEST to 07:00 CET is nine hours; the midpoint is 01:30 UTC, 02:30 CET.
  const std::vector<SleepInterval> autumnNight = {
      {at(zone, 2024, 10, 26, 23, 0), at(zone, 2024, 10, 27, 7, 0)}};
  // The clock shows 02:30 twice this night, and the midpoint is the second one. It is reported as
  // minute 150, although 210 minutes have passed since local midnight.
  EXPECT_EQ(SleepConsolidator::consolidate(autumnNight, zone, 15.0),
            (std::vector<SleepSession>{{"2024-10-27", 150.0, 540.0}}));
}

TEST(SleepConsolidatorTest, ConsolidateReadsTheDayAndClockInTheGivenZone) {
  // 22:00 to 00:30 in Berlin is 21:00 to 23:30 UTC: a different wake-up day.
  const Calendar zone = berlin();
  const std::vector<SleepInterval> night = {
      {at(zone, 2024, 1, 14, 22, 0), at(zone, 2024, 1, 15, 0, 30)}};
  // The midpoint moves with the zone as well: 22:15 UTC is minute 1335, while the length stays
  // 150.
  EXPECT_EQ(SleepConsolidator::consolidate(night, Calendar::utc(), 15.0),
            (std::vector<SleepSession>{{"2024-01-14", 1335.0, 150.0}}));
}

// `date` is the wake-up day asked for, and `expected` maps each label to its whole minutes.
struct StageRow {
  std::string name;
  std::vector<SleepStageInterval> intervals;
  std::string date;
  std::map<std::string, std::int64_t> expected;
};

TEST(SleepConsolidatorTest, StageMinutesSumsEachLabelOverTheEpisodesEndingThatDay) {
  const Calendar zone = berlin();
  const auto jan = [&](int day, int hour, int minute, int second = 0) {
    return at(zone, 2024, 1, day, hour, minute, second);
  };
  // The night gives 510 minutes and the nap 40. They are separate episodes ending on the same day,
  // so the label totals 550.
  const std::vector<SleepStageInterval> nightAndNap = {{jan(14, 22, 0), jan(15, 6, 30), "core"},
                                                       {jan(15, 14, 0), jan(15, 14, 40), "core"}};
  // Episodes are formed from all labels together, then minutes are summed per label. A deep stage
  // ending at 23:30 therefore follows the surrounding night to the 15th, and stages 23:55 and
  // 00:05 apart by ten minutes share one episode. Overlap is removed only within a label: the
  // duplicated deep half hour counts 30, while rem and awake keep 30 each despite sharing ten
  // minutes.
  const std::vector<StageRow> rows = {
      {"a night and an afternoon nap of the same day both count",
       nightAndNap,
       "2024-01-15",
       {{"core", 550}}},
      {"neither counts for the day before", nightAndNap, "2024-01-14", {}},
      {"a label listed twice by two devices counts once",
       {{jan(15, 1, 0), jan(15, 1, 30), "deep"}, {jan(15, 1, 0), jan(15, 1, 30), "deep"}},
       "2024-01-15",
       {{"deep", 30}}},
      {"different labels that overlap keep their full lengths",
       {{jan(15, 2, 0), jan(15, 2, 30), "rem"}, {jan(15, 2, 20), jan(15, 2, 50), "awake"}},
       "2024-01-15",
       {{"awake", 30}, {"rem", 30}}},
      {"59.9 minutes truncate to 59",
       {{jan(15, 3, 0), jan(15, 3, 59, 54), "core"}},
       "2024-01-15",
       {{"core", 59}}},
      {"a label shorter than a minute still has an entry",
       {{jan(15, 3, 0), jan(15, 6, 0), "core"}, {jan(15, 4, 0), jan(15, 4, 0, 30), "awake"}},
       "2024-01-15",
       {{"awake", 0}, {"core", 180}}},
      {"labels are matched exactly, letter case included",
       {{jan(15, 1, 0), jan(15, 2, 0), "Deep"}, {jan(15, 2, 0), jan(15, 3, 0), "deep"}},
       "2024-01-15",
       {{"Deep", 60}, {"deep", 60}}},
      {"a stage that ended before midnight counts for the night's wake-up day",
       {{jan(14, 22, 0), jan(15, 6, 0), "inBed"}, {jan(14, 22, 30), jan(14, 23, 30), "deep"}},
       "2024-01-15",
       {{"deep", 60}, {"inBed", 480}}},
      {"and not for the day it ended on",
       {{jan(14, 22, 0), jan(15, 6, 0), "inBed"}, {jan(14, 22, 30), jan(14, 23, 30), "deep"}},
       "2024-01-14",
       {}},
      {"stages join one episode across a short gap whatever their labels",
       {{jan(14, 23, 0), jan(14, 23, 55), "deep"}, {jan(15, 0, 5), jan(15, 1, 0), "rem"}},
       "2024-01-15",
       {{"deep", 55}, {"rem", 55}}},
      {"a night ending at 00:30 local counts for the local day",
       {{jan(14, 22, 0), jan(15, 0, 30), "core"}},
       "2024-01-15",
       {{"core", 150}}},
      {"empty intervals give an empty map",
       {{jan(15, 1, 0), jan(15, 1, 0), "deep"}},
       "2024-01-15",
       {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Maps are compared whole, so a label with 0 minutes is different from a label that is absent.
    EXPECT_EQ(SleepConsolidator::stageMinutes(row.intervals, row.date, zone, 15.0), row.expected);
  }
}

TEST(SleepConsolidatorTest, StageMinutesAttributesByTheCallersZone) {
  const Calendar zone = berlin();
  const std::vector<SleepStageInterval> night = {
      {at(zone, 2024, 1, 14, 22, 0), at(zone, 2024, 1, 15, 0, 30), "core"}};
  // The night ends at 23:30 UTC on the 14th, so the 15th has nothing. The outer parentheses keep
  // the comma in the map type from splitting the macro's arguments.
  EXPECT_EQ(SleepConsolidator::stageMinutes(night, "2024-01-15", Calendar::utc(), 15.0),
            (std::map<std::string, std::int64_t>{}));
  EXPECT_EQ(SleepConsolidator::stageMinutes(night, "2024-01-14", Calendar::utc(), 15.0),
            (std::map<std::string, std::int64_t>{{"core", 150}}));
}

}  // namespace
}  // namespace aldercore
