#include "Aldercore/circadian/SleepConsolidator.h"

#include "Aldercore/foundations/DateKey.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aldercore::SleepConsolidator {
namespace {

template <class Interval>
struct Episode {
  Instant start;
  Instant end;                             // the latest end seen: the wake-up instant
  double asleepSeconds;                    // the union of the fragments
  std::vector<const Interval*> intervals;  // in start order
};

// Length of the union of intervals given in start order, in seconds.
template <class Interval>
double unionSeconds(const std::vector<const Interval*>& intervals) {
  if (intervals.empty()) return 0.0;
  double total = intervals.front()->end.secondsSince(intervals.front()->start);
  Instant coveredUntil = intervals.front()->end;
  for (std::size_t i = 1; i < intervals.size(); ++i) {
    const Interval& interval = *intervals[i];
    const Instant effectiveStart = std::max(coveredUntil, interval.start);
    if (interval.end > effectiveStart) total += interval.end.secondsSince(effectiveStart);
    coveredUntil = std::max(coveredUntil, interval.end);
  }
  return total;
}

// Drops empty and reversed intervals, orders the rest by start (equal starts keep
// their input order) and groups them into episodes.
template <class Interval>
std::vector<Episode<Interval>> episodes(std::span<const Interval> input, double gapMergeMinutes) {
  std::vector<const Interval*> sorted;
  sorted.reserve(input.size());
  for (const Interval& interval : input) {
    // Written as "not after" so that intervals with a NaN bound are dropped too.
    if (!(interval.end > interval.start)) continue;
    sorted.push_back(&interval);
  }
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Interval* a, const Interval* b) { return a->start < b->start; });

  const double mergeSeconds = gapMergeMinutes * 60.0;
  std::vector<Episode<Interval>> result;
  for (const Interval* interval : sorted) {
    if (!result.empty()) {
      Episode<Interval>& current = result.back();
      const double gap = interval->start.secondsSince(current.end);
      // Overlapping fragments belong together whatever the merge gap; otherwise a
      // negative gap setting would split an overlap and count it twice.
      if (gap < 0.0 || gap <= mergeSeconds) {
        current.intervals.push_back(interval);
        current.end = std::max(current.end, interval->end);
        continue;
      }
    }
    result.push_back({interval->start, interval->end, 0.0, {interval}});
  }
  for (auto& episode : result) episode.asleepSeconds = unionSeconds(episode.intervals);
  return result;
}

// Seconds to whole minutes, truncated toward zero. An interval reaching to an
// infinite instant would not fit; it saturates instead of overflowing.
std::int64_t wholeMinutes(double seconds) {
  const double minutes = std::trunc(seconds / 60.0);
  constexpr double kLimit = 9223372036854775807.0;  // rounds up to 2^63
  if (!(minutes < kLimit)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(minutes);
}

}  // namespace

std::vector<SleepSession> consolidate(std::span<const SleepInterval> intervals,
                                      const Calendar& calendar, double gapMergeMinutes) {
  std::vector<SleepSession> sessions;
  for (const auto& episode : episodes(intervals, gapMergeMinutes)) {
    // The midpoint is taken on seconds since 1970, then read on the local clock to
    // the whole minute.
    const Instant midpoint =
        Instant::fromUnixSeconds((episode.start.unixSeconds() + episode.end.unixSeconds()) / 2.0);
    const std::optional<DateComponents> clock = calendar.components(midpoint);
    const int hour = clock ? clock->hour.value_or(0) : 0;
    const int minute = clock ? clock->minute.value_or(0) : 0;
    sessions.push_back({DateKey::format(episode.end, calendar),
                        static_cast<double>(hour * 60 + minute), episode.asleepSeconds / 60.0});
  }
  return sessions;
}

std::map<std::string, std::int64_t> stageMinutes(std::span<const SleepStageInterval> intervals,
                                                 std::string_view date, const Calendar& calendar,
                                                 double gapMergeMinutes) {
  std::map<std::string, double> seconds;
  for (const auto& episode : episodes(intervals, gapMergeMinutes)) {
    if (DateKey::format(episode.end, calendar) != date) continue;
    std::map<std::string, std::vector<const SleepStageInterval*>> byStage;
    for (const SleepStageInterval* interval : episode.intervals) {
      byStage[interval->stage].push_back(interval);
    }
    for (const auto& [stage, stageIntervals] : byStage) {
      seconds[stage] += unionSeconds(stageIntervals);
    }
  }
  std::map<std::string, std::int64_t> minutes;
  for (const auto& [stage, total] : seconds) {
    minutes[stage] = wholeMinutes(total);
  }
  return minutes;
}

}  // namespace aldercore::SleepConsolidator
