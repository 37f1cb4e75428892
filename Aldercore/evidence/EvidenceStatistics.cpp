/*
 * Computes group differences, p-values, ranks and correlations from spans of doubles, keeping no
 * state between calls. compareGroups combines the mean, variance and normal distribution helpers
 * and rounds only its final figures. adjustedPValues needs the complete set of p-values in one
 * call, because each result depends on how many there are. Ranks from averageRanksInOrder can be
 * passed to pearson to obtain a rank correlation.
 */
#include "Aldercore/evidence/EvidenceStatistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace aldercore::EvidenceStatistics {
namespace {

// Below this a standard deviation, a mean difference or a correlation denominator
// counts as no variation at all.
constexpr double kVariationFloor = 1e-12;
// Two-sided 95 % normal quantile.
constexpr double kIntervalMultiplier = 1.96;

// Divides by the count, so an empty span gives NaN; the callers here check their sizes first.
double mean(std::span<const double> values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Ascending with NaN after every number, so that sorting stays well defined for
// any input; for numbers it is plain `<`.
bool ascendingNaNLast(double a, double b) {
  // NaN comes before nothing, not even another NaN, which keeps the ordering strict as the sort
  // requires.
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

// Input positions ordered ascending by value; equal values keep input order.
std::vector<std::size_t> stableAscendingOrder(std::span<const double> values) {
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return ascendingNaNLast(values[a], values[b]);
  });
  return order;
}

}  // namespace

double round4(double x) { return std::round(x * 10000.0) / 10000.0; }

double sampleVariance(std::span<const double> values) {
  const std::size_t n = values.size();
  if (n < 2) return 0.0;
  const double m = mean(values);
  double squares = 0.0;
  for (const double value : values) squares += (value - m) * (value - m);
  return squares / static_cast<double>(n - 1);
}

// Approximates the error function at |x| / sqrt(2), where the polynomial holds, and uses symmetry
// for negative x.
double normalCDF(double x) {
  const double z = std::fabs(x) / 1.4142135623730951;
  const double t = 1.0 / (1.0 + 0.3275911 * z);
  const double e =
      1.0 - std::exp(-z * z) * t *
                (0.254829592 +
                 t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
  return x >= 0 ? (1.0 + e) / 2.0 : (1.0 - e) / 2.0;
}

// For {1, 2, 3} against {2, 3, 4} both variances are 1, so d = 1 and se = sqrt(6/9 + 1/8), about
// 0.8898. The interval is then [-0.7439, 2.7439].
std::optional<GroupComparison> compareGroups(std::span<const double> reference,
                                             std::span<const double> comparison) {
  if (reference.size() < 2 || comparison.size() < 2) return std::nullopt;
  const double nR = static_cast<double>(reference.size());
  const double nC = static_cast<double>(comparison.size());
  const double meanR = mean(reference);
  const double meanC = mean(comparison);
  const double varR = sampleVariance(reference);
  const double varC = sampleVariance(comparison);

  const double pooled = std::sqrt(((nR - 1.0) * varR + (nC - 1.0) * varC) / (nR + nC - 2.0));
  // Keeps the division by pooled below away from zero.
  if (pooled < kVariationFloor) {
    if (std::fabs(meanC - meanR) < kVariationFloor) return GroupComparison{0.0, {0.0, 0.0}, 1.0};
    return std::nullopt;
  }

  const double d = (meanC - meanR) / pooled;
  const double df = std::max(nR + nC - 2.0, 1.0);
  const double se = std::sqrt((nR + nC) / (nR * nC) + d * d / (2.0 * df));
  const double p = std::min(1.0, 2.0 * (1.0 - normalCDF(std::fabs(d) / se)));
  const double lower = d - kIntervalMultiplier * se;
  const double upper = d + kIntervalMultiplier * se;
  return GroupComparison{round4(d), {round4(lower), round4(upper)}, round4(p)};
}

// For {0.01, 0.04, 0.03} the walk sees 0.04, then 0.045, which is held at 0.04, then 0.03. The
// result in input order is {0.03, 0.04, 0.04}.
std::vector<double> adjustedPValues(std::span<const double> pValues) {
  const std::vector<std::size_t> order = stableAscendingOrder(pValues);
  const double m = static_cast<double>(pValues.size());
  std::vector<double> adjusted(pValues.size());
  // Step-up: walk from the largest p-value down, carrying the smallest p·m/k seen.
  double running = 1.0;
  for (std::size_t rank = order.size(); rank >= 1; --rank) {
    const std::size_t position = order[rank - 1];
    const double q = pValues[position] * m / static_cast<double>(rank);
    // With running as the first argument, a NaN q leaves it unchanged. NaN inputs are visited
    // first, so they get 1, though they still count towards m.
    running = std::min(running, q);
    adjusted[position] = round4(running);
  }
  return adjusted;
}

std::vector<double> averageRanks(std::span<const double> values) {
  return averageRanksInOrder(values, stableAscendingOrder(values));
}

// The order must list each position once with equal values adjacent, or ties are not found. Values
// {3, 1, 3} with order {1, 0, 2} give ranks {2.5, 1, 2.5}.
std::vector<double> averageRanksInOrder(std::span<const double> values,
                                        std::span<const std::size_t> order) {
  std::vector<double> ranks(values.size());
  std::size_t i = 0;
  while (i < order.size()) {
    // Starting one past i guarantees progress even for NaN, which does not equal itself.
    std::size_t j = i + 1;
    while (j < order.size() && values[order[j]] == values[order[i]]) ++j;
    // The run covers ranks i + 1 to j, and their mean is half the sum of the two ends.
    const double rank = static_cast<double>(i + 1 + j) / 2.0;
    for (std::size_t k = i; k < j; ++k) ranks[order[k]] = rank;
    i = j;
  }
  return ranks;
}

std::optional<double> pearson(std::span<const double> x, std::span<const double> y) {
  if (x.empty() || x.size() != y.size()) return std::nullopt;
  const double meanX = mean(x);
  const double meanY = mean(y);
  double sxy = 0.0;
  double sxx = 0.0;
  double syy = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double dx = x[i] - meanX;
    const double dy = y[i] - meanY;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  const double denominator = std::sqrt(sxx * syy);
  // A NaN denominator fails this test too, so it also yields nothing.
  if (denominator > kVariationFloor) return sxy / denominator;
  return std::nullopt;
}

}  // namespace aldercore::EvidenceStatistics
