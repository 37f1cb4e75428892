#pragma once

#include "Aldercore/evidence/GroupComparison.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace aldercore {

// The numeric primitives behind the signal evidence analysis, in IEEE double
// precision and evaluated in a fixed order of operations, so that results agree at
// four decimals wherever they run. Pure; callable from any thread.
namespace EvidenceStatistics {

// x to four decimals, halves away from zero (0.00005 gives 0.0001, -0.00005 gives -0.0001).
double round4(double x);

// The unbiased sample variance; 0 for fewer than two values.
double sampleVariance(std::span<const double> values);

// The standard normal distribution function by the Abramowitz-Stegun error-function
// approximation 7.1.26 (so normalCDF(0) is 0.5000000005, not exactly 0.5).
double normalCDF(double x);

// The comparison group against the reference group. Nothing when either group
// holds fewer than two values, or when neither group varies but their means
// differ; two constant groups with the same mean give 0, [0, 0] and p-value 1.
std::optional<GroupComparison> compareGroups(std::span<const double> reference,
                                             std::span<const double> comparison);

// Benjamini-Hochberg step-up adjustment, in input order, each rounded to four
// decimals; equal p-values keep their input order when ranked. NaN ranks last.
std::vector<double> adjustedPValues(std::span<const double> pValues);

// 1-based ranks in input order; exactly equal values share the mean of their ranks.
std::vector<double> averageRanks(std::span<const double> values);

// averageRanks(values), given `order`: the positions of `values` ascending by value,
// equal values in input order, as averageRanks sorts them.
std::vector<double> averageRanksInOrder(std::span<const double> values,
                                        std::span<const std::size_t> order);

// Pearson's correlation coefficient, unrounded. Nothing when either list does not
// vary, when the lists are empty or when their lengths differ.
std::optional<double> pearson(std::span<const double> x, std::span<const double> y);

}  // namespace EvidenceStatistics
}  // namespace aldercore
