#pragma once

#include "Aldercore/circadian/ActivityRhythm.h"
#include "Aldercore/circadian/SleepSession.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace aldercore {

// One day's rhythm summary: last night's midpoint against the usual one (hours,
// positive = later), the spread of midpoints and durations over the observation
// window, the day's activity curve, step-count variability, resting heart rate over
// its usual level, and how well the window is covered. A feature whose inputs are
// missing is absent. JSON keys are the field names; absent features are omitted.
struct CircadianFeatures {
  std::string date;
  std::optional<double> phaseDeviationHours;       // in (−12, 12]
  std::optional<double> sleepRegularitySDMinutes;  // circular spread of the midpoints
  std::optional<double> durationSDMinutes;         // population spread of asleep minutes
  std::optional<ActivityRhythm> activity;
  std::optional<double> stepVariabilityCV;
  std::optional<double> restingHRDeviationBpm;
  double coverageNights = 0.0;    // sessions ÷ expected nights, at most 1
  std::int64_t daysObserved = 0;  // sessions in the window

  // The features of `date` from last night's session (only its midpoint is used),
  // the window's sessions, the day's 24 hourly activity values, daily step counts,
  // resting heart rates and the number of nights the window should hold.
  static CircadianFeatures build(std::string date, const std::optional<SleepSession>& today,
                                 std::span<const SleepSession> window,
                                 std::optional<std::span<const double>> hourlySteps,
                                 std::span<const std::int64_t> dailyStepTotals,
                                 std::optional<std::int64_t> todayRestingHR,
                                 std::span<const std::int64_t> baselineRestingHRs,
                                 std::int64_t windowSize);

  // Today's midpoint minus the circular mean of the baseline midpoints, in hours in
  // (−12, 12]; absent without a midpoint for today or without baseline midpoints.
  static std::optional<double> phaseDeviationHoursForMidSleep(
      std::optional<double> todayMidSleepMinutes, std::span<const double> baselineMidSleepMinutes);

  // The rhythm of exactly 24 hourly values (windows wrap past hour 23; on equal
  // ten-hour windows the earliest start wins); absent for any other count or a
  // total that is not above 0.
  static std::optional<ActivityRhythm> activityRhythm(
      std::optional<std::span<const double>> hourlySteps);

  // Population standard deviation of the daily totals over their mean; absent for
  // no totals or a mean that is not above 0.
  static std::optional<double> stepVariabilityCVForDailyTotals(
      std::span<const std::int64_t> dailyTotals);

  // Today's resting heart rate minus the baseline mean, in beats per minute; absent
  // without today's value or without baseline values (or if their sum would not fit
  // in 64 bits).
  static std::optional<double> restingHRDeviationBpmForToday(
      std::optional<std::int64_t> todayBpm, std::span<const std::int64_t> baselineBpms);

  static constexpr std::string_view schemaName = "CircadianFeatures";
  static constexpr auto codingFields =
      fields(field("date", &CircadianFeatures::date, kDayKey),
             field("phaseDeviationHours", &CircadianFeatures::phaseDeviationHours),
             field("sleepRegularitySDMinutes", &CircadianFeatures::sleepRegularitySDMinutes),
             field("durationSDMinutes", &CircadianFeatures::durationSDMinutes),
             field("activity", &CircadianFeatures::activity),
             field("stepVariabilityCV", &CircadianFeatures::stepVariabilityCV),
             field("restingHRDeviationBpm", &CircadianFeatures::restingHRDeviationBpm),
             field("coverageNights", &CircadianFeatures::coverageNights),
             field("daysObserved", &CircadianFeatures::daysObserved));

  bool operator==(const CircadianFeatures&) const = default;
};

}  // namespace aldercore
