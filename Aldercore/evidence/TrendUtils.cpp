#include "Aldercore/evidence/TrendUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace aldercore::TrendUtils {
namespace {

constexpr int kDefaultPeriodDays = 30;
constexpr double kSecondsPerDay = 86400.0;

// x rounded to a whole number with halves away from zero; nothing when that is not
// a finite number inside the 64-bit range.
std::optional<std::int64_t> wholeNumber(double x) {
  const double rounded = std::round(x);
  // 2^63: every double below it, down to -2^63, converts to int64 exactly.
  constexpr double kLimit = 9223372036854775808.0;
  if (!(rounded >= -kLimit && rounded < kLimit)) return std::nullopt;
  return static_cast<std::int64_t>(rounded);
}

std::string decimal(std::int64_t number) {
  char buffer[24];
  const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), number);
  return std::string(buffer, end);
}

}  // namespace

namespace detail {

std::optional<Periods> periods(std::optional<Instant> start, std::optional<Instant> end,
                               Instant now, const Calendar& calendar) {
  const Instant periodEnd = end.value_or(now);
  const std::optional<Instant> periodStart =
      start ? start : calendar.addingDays(-kDefaultPeriodDays, periodEnd);
  if (!periodStart) return std::nullopt;
  const double interval = periodEnd.secondsSince(*periodStart);
  return Periods{periodStart->addingSeconds(-interval), *periodStart, periodEnd};
}

std::optional<TrendResult> trend(const Periods& periods, const Totals& current,
                                 const Totals& previous, TrendAggregation aggregation) {
  if (current.count == 0 || previous.count == 0) return std::nullopt;
  double currentValue = current.sum;
  double previousValue = previous.sum;
  if (aggregation == TrendAggregation::average) {
    currentValue /= static_cast<double>(current.count);
    previousValue /= static_cast<double>(previous.count);
  }
  // A change against nothing has no percentage.
  if (previousValue == 0.0) return std::nullopt;

  const auto percent = wholeNumber((currentValue - previousValue) / previousValue * 100.0);
  const double interval = periods.end.secondsSince(periods.start);
  const auto days = wholeNumber(interval / kSecondsPerDay);
  if (!percent || !days) return std::nullopt;
  return TrendResult{*percent, "vs previous " + decimal(*days) + " days", currentValue,
                     previousValue};
}

}  // namespace detail

std::vector<Instant> fillDateGaps(std::span<const Instant> dates) {
  std::vector<Instant> finite;
  finite.reserve(dates.size());
  for (const Instant date : dates) {
    if (std::isfinite(date.secondsSinceReferenceDate)) finite.push_back(date);
  }
  if (finite.empty()) return {};
  const auto [earliest, latest] = std::minmax_element(finite.begin(), finite.end());

  const Calendar utc = Calendar::utc();
  std::vector<Instant> days;
  Instant current = *earliest;
  while (current <= *latest) {
    days.push_back(current);
    const auto next = utc.addingDays(1, current);
    // A calendar that cannot step further, or does not move forward, ends the series.
    if (!next || !(*next > current)) break;
    current = *next;
  }
  return days;
}

}  // namespace aldercore::TrendUtils
