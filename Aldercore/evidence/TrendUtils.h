#pragma once

#include "Aldercore/evidence/DatedValue.h"
#include "Aldercore/evidence/TrendAggregation.h"
#include "Aldercore/evidence/TrendResult.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/Instant.h"

#include <cstddef>
#include <optional>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

namespace aldercore {

// Period-over-period trends and gap-free daily series for charts. Pure apart from
// the injected clock and calendar; callable from any thread.
namespace TrendUtils {

namespace detail {

// The current period [start, end] and the equally long one before it,
// [previousStart, start]; both closed, so an item at `start` is in both.
struct Periods {
  Instant previousStart;
  Instant start;
  Instant end;
};

struct Totals {
  double sum = 0.0;
  std::size_t count = 0;
};

std::optional<Periods> periods(std::optional<Instant> start, std::optional<Instant> end,
                               Instant now, const Calendar& calendar);
std::optional<TrendResult> trend(const Periods& periods, const Totals& current,
                                 const Totals& previous, TrendAggregation aggregation);

}  // namespace detail

// The metric `valueKey` over [start, end] against the equally long period before
// it. `end` defaults to `now`, `start` to 30 calendar days before the end in
// `calendar` (the device's zone by default). Nothing when `data` is empty, when
// either period holds no item, when the previous value is 0, or when the
// percentage or the day count is not a finite whole number in the 64-bit range.
template <std::ranges::input_range Items>
requires DatedValue<std::ranges::range_value_t<Items>> std::optional<TrendResult> calculateTrend(
    const Items& data, std::optional<Instant> start, std::optional<Instant> end,
    std::string_view valueKey, TrendAggregation aggregation, Instant now = Instant::now(),
    const Calendar& calendar = Calendar::current()) {
  if (std::ranges::begin(data) == std::ranges::end(data)) return std::nullopt;
  const auto periods = detail::periods(start, end, now, calendar);
  if (!periods) return std::nullopt;

  detail::Totals current;
  detail::Totals previous;
  for (const auto& item : data) {
    const Instant date = item.date;
    const bool inCurrent = periods->start <= date && date <= periods->end;
    const bool inPrevious = periods->previousStart <= date && date <= periods->start;
    if (!inCurrent && !inPrevious) continue;
    const double value = item.value(valueKey);
    if (inCurrent) {
      current.sum += value;
      ++current.count;
    }
    if (inPrevious) {
      previous.sum += value;
      ++previous.count;
    }
  }
  return detail::trend(*periods, current, previous, aggregation);
}

// Every UTC calendar day from the earliest to the latest of `dates`, at the
// earliest instant's time of day; a last step that would pass the latest instant
// is left out. Non-finite instants are ignored; empty in, empty out.
std::vector<Instant> fillDateGaps(std::span<const Instant> dates);

}  // namespace TrendUtils
}  // namespace aldercore
