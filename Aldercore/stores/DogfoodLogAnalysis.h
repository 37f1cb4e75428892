#pragma once

#include "Aldercore/classification/ShadowDay.h"
#include "Aldercore/stores/DogfoodLogEvent.h"

#include <cstdint>
#include <span>
#include <vector>

// The evaluations over the evaluation log's events. Pure: they read no file and run on
// any thread.
namespace aldercore::DogfoodLogAnalysis {

// One day per day key with a shadow event, ascending: the latest shadow event's state
// and, when the day has one, the latest self-report's state as its label. On equal
// timestamps the earlier event wins.
std::vector<ShadowDay> shadowDays(std::span<const DogfoodLogEvent> events);

// Pairs of an elevated self-report (mixed episode, mania or hypomania) and a euthymic
// classifier event logged at most 48 hours apart, either way; every pair counts.
std::int64_t missedElevationCount(std::span<const DogfoodLogEvent> events);

}  // namespace aldercore::DogfoodLogAnalysis
