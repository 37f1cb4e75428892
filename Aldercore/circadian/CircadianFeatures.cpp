/*
 * Turns a window of sleep sessions, one day's hourly steps, daily step totals and resting heart
 * rates into one day's rhythm summary. build is the entry point: it pulls the midpoints out of the
 * window once, then hands each input to the function for its feature, and none of those results
 * feeds another. Nothing is shared between calls. An input that cannot support a feature yields
 * nullopt for that feature alone, while coverage and the observed count are filled in regardless.
 */
#include "Aldercore/circadian/CircadianFeatures.h"

#include "Aldercore/circadian/CircadianMath.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace aldercore {
namespace {

constexpr std::size_t kHoursPerDay = 24;
constexpr std::size_t kMostActiveHours = 10;
constexpr std::size_t kLeastActiveHours = 5;

// Needs at least one value, since the sum is divided by the count; both callers return early on an
// empty list.
double mean(std::span<const double> values) {
  double sum = 0.0;
  for (const double value : values) sum += value;
  return sum / static_cast<double>(values.size());
}

// Divides by the count, not count − 1: the window is the whole population.
double populationStandardDeviation(std::span<const double> values, double mean) {
  double squares = 0.0;
  for (const double value : values) squares += (value - mean) * (value - mean);
  return std::sqrt(squares / static_cast<double>(values.size()));
}

// Mean of `length` consecutive hours starting at `start`, wrapping past hour 23.
// Each window is summed afresh so that equal windows compare equal.
double windowMean(std::span<const double> hours, std::size_t start, std::size_t length) {
  double sum = 0.0;
  for (std::size_t offset = 0; offset < length; ++offset) {
    sum += hours[(start + offset) % kHoursPerDay];
  }
  return sum / static_cast<double>(length);
}

std::vector<double> midpoints(std::span<const SleepSession> sessions) {
  std::vector<double> result;
  result.reserve(sessions.size());
  for (const auto& session : sessions) result.push_back(session.midSleepMinutes);
  return result;
}

std::optional<double> asleepMinutesSpread(std::span<const SleepSession> sessions) {
  if (sessions.empty()) return std::nullopt;
  std::vector<double> asleep;
  asleep.reserve(sessions.size());
  for (const auto& session : sessions) asleep.push_back(session.asleepMinutes);
  return populationStandardDeviation(asleep, mean(asleep));
}

// Testing the expected count first keeps zero and negative values out of the division. 10 sessions
// of 14 give 0.714; 20 of 14 would give 1.43 and are capped at 1, as naps can add sessions.
double coverage(std::size_t sessions, std::int64_t windowSize) {
  if (windowSize < 1) return 0.0;
  return std::min(static_cast<double>(sessions) / static_cast<double>(windowSize), 1.0);
}

}  // namespace

CircadianFeatures CircadianFeatures::build(
    std::string date, const std::optional<SleepSession>& today,
    std::span<const SleepSession> window, std::optional<std::span<const double>> hourlySteps,
    std::span<const std::int64_t> dailyStepTotals, std::optional<std::int64_t> todayRestingHR,
    std::span<const std::int64_t> baselineRestingHRs, std::int64_t windowSize) {
  // Both the phase deviation and the regularity spread read this list, so they describe the same
  // set of nights.
  const std::vector<double> windowMidpoints = midpoints(window);
  std::optional<double> todayMidpoint;
  if (today) todayMidpoint = today->midSleepMinutes;

  CircadianFeatures features;
  features.date = std::move(date);
  features.phaseDeviationHours = phaseDeviationHoursForMidSleep(todayMidpoint, windowMidpoints);
  features.sleepRegularitySDMinutes = CircadianMath::circularSDMinutes(windowMidpoints);
  features.durationSDMinutes = asleepMinutesSpread(window);
  features.activity = activityRhythm(hourlySteps);
  features.stepVariabilityCV = stepVariabilityCVForDailyTotals(dailyStepTotals);
  features.restingHRDeviationBpm =
      restingHRDeviationBpmForToday(todayRestingHR, baselineRestingHRs);
  features.coverageNights = coverage(window.size(), windowSize);
  features.daysObserved = static_cast<std::int64_t>(window.size());
  return features;
}

// Works on the clock circle, so midnight is no barrier: 30 against a usual 1410 differs by −1380
// minutes, which wraps to +60 and gives 1.0 hour.
std::optional<double> CircadianFeatures::phaseDeviationHoursForMidSleep(
    std::optional<double> todayMidSleepMinutes, std::span<const double> baselineMidSleepMinutes) {
  if (!todayMidSleepMinutes) return std::nullopt;
  const std::optional<double> usual = CircadianMath::circularMeanMinutes(baselineMidSleepMinutes);
  if (!usual) return std::nullopt;
  return CircadianMath::circularDiffMinutes(*todayMidSleepMinutes, *usual) / 60.0;
}

std::optional<ActivityRhythm> CircadianFeatures::activityRhythm(
    std::optional<std::span<const double>> hourlySteps) {
  if (!hourlySteps || hourlySteps->size() != kHoursPerDay) return std::nullopt;
  const std::span<const double> hours = *hourlySteps;
  double total = 0.0;
  for (const double value : hours) total += value;
  // Written as a negated comparison so that a NaN total, which any NaN hour causes, is refused
  // along with zero and negative ones.
  if (!(total > 0.0)) return std::nullopt;

  ActivityRhythm rhythm;
  // Both results start from the window at hour 0, matching the default onset of 0, so the loop can
  // begin at hour 1.
  rhythm.m10 = windowMean(hours, 0, kMostActiveHours);
  rhythm.l5 = windowMean(hours, 0, kLeastActiveHours);
  for (std::size_t start = 1; start < kHoursPerDay; ++start) {
    // Strictly greater: on equal windows the earliest start hour stays.
    if (const double m10 = windowMean(hours, start, kMostActiveHours); m10 > rhythm.m10) {
      rhythm.m10 = m10;
      rhythm.m10OnsetHour = static_cast<double>(start);
    }
    rhythm.l5 = std::min(rhythm.l5, windowMean(hours, start, kLeastActiveHours));
  }
  rhythm.mesor = total / static_cast<double>(kHoursPerDay);
  const double sum = rhythm.m10 + rhythm.l5;
  // A positive total makes m10 positive, but negative hours could still pull l5 down to −m10 or
  // lower; the amplitude is then 0 instead of a division by zero or a negative sum.
  rhythm.relativeAmplitude = sum > 0.0 ? (rhythm.m10 - rhythm.l5) / sum : 0.0;
  return rhythm;
}

std::optional<double> CircadianFeatures::stepVariabilityCVForDailyTotals(
    std::span<const std::int64_t> dailyTotals) {
  if (dailyTotals.empty()) return std::nullopt;
  std::vector<double> totals(dailyTotals.begin(), dailyTotals.end());
  const double average = mean(totals);
  // The mean is the divisor below, so days without any steps have no variability rather than an
  // infinite or NaN one.
  if (!(average > 0.0)) return std::nullopt;
  return populationStandardDeviation(totals, average) / average;
}

std::optional<double> CircadianFeatures::restingHRDeviationBpmForToday(
    std::optional<std::int64_t> todayBpm, std::span<const std::int64_t> baselineBpms) {
  if (!todayBpm || baselineBpms.empty()) return std::nullopt;
  std::int64_t sum = 0;
  for (const std::int64_t bpm : baselineBpms) {
    // Real heart rates never come near this; refuse rather than overflow.
    if (__builtin_add_overflow(sum, bpm, &sum)) return std::nullopt;
  }
  // Converting before dividing keeps the fraction: 60 and 61 average 60.5, not 60.
  const double usual = static_cast<double>(sum) / static_cast<double>(baselineBpms.size());
  return static_cast<double>(*todayBpm) - usual;
}

}  // namespace aldercore
