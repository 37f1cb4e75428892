#include "Aldercore/circadian/CircadianMath.h"

#include <cmath>

namespace aldercore::CircadianMath {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMinutesPerDay = 1440.0;
constexpr double kHalfDayMinutes = 720.0;

// Written as (m / 1440 + m / 1440) × π rather than 2π × m / 1440: the two round
// differently in the last bit, and stored features must come out identical.
double angle(double minutes) { return (minutes / kMinutesPerDay + minutes / kMinutesPerDay) * kPi; }

struct Resultant {
  double sineSum = 0.0;
  double cosineSum = 0.0;
};

Resultant resultant(std::span<const double> minutes) {
  Resultant sums;
  for (const double value : minutes) {
    const double theta = angle(value);
    sums.sineSum += std::sin(theta);
    sums.cosineSum += std::cos(theta);
  }
  return sums;
}

}  // namespace

std::optional<double> circularMeanMinutes(std::span<const double> minutes) {
  if (minutes.empty()) return std::nullopt;
  const Resultant sums = resultant(minutes);
  double mean = std::atan2(sums.sineSum, sums.cosineSum) / kTwoPi * kMinutesPerDay;
  if (mean < 0.0) mean += kMinutesPerDay;
  return mean;
}

std::optional<double> circularSDMinutes(std::span<const double> minutes) {
  if (minutes.empty()) return std::nullopt;
  const Resultant sums = resultant(minutes);
  const double length = std::sqrt(sums.sineSum * sums.sineSum + sums.cosineSum * sums.cosineSum) /
                        static_cast<double>(minutes.size());
  // Identical values give a resultant of 1 up to rounding, which may overshoot.
  if (length >= 1.0) return 0.0;
  const double clamped = length <= 0.0 ? 0.0 : length;
  return std::sqrt(-2.0 * std::log(clamped)) / kTwoPi * kMinutesPerDay;
}

double circularDiffMinutes(double a, double b) {
  double difference = std::fmod(a - b, kMinutesPerDay);
  if (difference > kHalfDayMinutes) difference -= kMinutesPerDay;
  if (difference <= -kHalfDayMinutes) difference += kMinutesPerDay;
  return difference;
}

}  // namespace aldercore::CircadianMath
