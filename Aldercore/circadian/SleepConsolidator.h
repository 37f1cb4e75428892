#pragma once

#include "Aldercore/circadian/SleepInterval.h"
#include "Aldercore/circadian/SleepSession.h"
#include "Aldercore/circadian/SleepStageInterval.h"
#include "Aldercore/foundations/Calendar.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore::SleepConsolidator {

// Sleep trackers report many short, overlapping fragments; these operations join
// fragments no more than `gapMergeMinutes` apart (overlapping ones always) into
// episodes, attribute each episode to the day of its end in `calendar`'s zone, and
// count overlapping time once. Intervals whose end is not after their start are
// ignored. Pure functions, safe on any thread.

// One session per episode, in order of start: the wake-up day, the midpoint as whole
// minutes after local midnight and the minutes asleep (the union of the fragments).
// Several sessions may share a day (a nap and a night).
std::vector<SleepSession> consolidate(std::span<const SleepInterval> intervals,
                                      const Calendar& calendar, double gapMergeMinutes);

// Whole minutes (truncated) per stage label over the episodes that end on `date`.
// Episodes are formed over all stages together; within one stage overlaps count
// once, between stages each keeps its full length. Every label seen in a kept
// episode has an entry, possibly 0.
std::map<std::string, std::int64_t> stageMinutes(std::span<const SleepStageInterval> intervals,
                                                 std::string_view date, const Calendar& calendar,
                                                 double gapMergeMinutes);

}  // namespace aldercore::SleepConsolidator
