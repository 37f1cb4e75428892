#pragma once

#include <optional>
#include <span>

namespace aldercore::CircadianMath {

// Circular statistics on times of day given as minutes after local midnight, so
// that 23:50 and 00:10 are twenty minutes apart. Values outside [0, 1440) wrap.
// Pure functions, safe on any thread.

// The circular mean in [0, 1440]; absent for an empty list. A mean just before
// midnight may round to 1440, which names midnight like 0. When the sines and
// cosines cancel exactly the mean is midnight (0).
std::optional<double> circularMeanMinutes(std::span<const double> minutes);

// The circular standard deviation in minutes: 0 when all values coincide,
// infinite when the values cancel out exactly; absent for an empty list.
std::optional<double> circularSDMinutes(std::span<const double> minutes);

// The signed difference a − b on the clock, in (−720, 720]: positive when a lies
// later; exactly twelve hours apart counts as +720.
double circularDiffMinutes(double a, double b);

}  // namespace aldercore::CircadianMath
