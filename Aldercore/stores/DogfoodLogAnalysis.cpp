#include "Aldercore/stores/DogfoodLogAnalysis.h"

#include <algorithm>
#include <map>
#include <string>

namespace aldercore::DogfoodLogAnalysis {
namespace {

using Event = DogfoodLogEvent;

// 48 hours, either way, boundary included.
constexpr double kMissedElevationWindowSeconds = 172'800.0;

// The latest event of `kind` for each day key; on equal timestamps the earlier one stays.
std::map<std::string, Event> latestByDate(std::span<const Event> events, Event::Kind kind) {
  std::map<std::string, Event> latest;
  for (const Event& event : events) {
    if (event.kind != kind) continue;
    const auto kept = latest.find(event.date);
    if (kept == latest.end()) {
      latest.emplace(event.date, event);
    } else if (kept->second.timestamp < event.timestamp) {
      kept->second = event;
    }
  }
  return latest;
}

bool isElevated(BipolarState state) {
  return state == BipolarState::mixedEpisode || state == BipolarState::mania ||
         state == BipolarState::hypomania;
}

}  // namespace

std::vector<ShadowDay> shadowDays(std::span<const Event> events) {
  const auto shadows = latestByDate(events, Event::Kind::shadow);
  const auto reports = latestByDate(events, Event::Kind::selfReport);
  std::vector<ShadowDay> days;
  days.reserve(shadows.size());
  // The map runs in ascending text order of the day key.
  for (const auto& [date, shadow] : shadows) {
    ShadowDay day{.date = date, .circadianState = shadow.state(), .label = std::nullopt};
    if (const auto report = reports.find(date); report != reports.end()) {
      day.label = report->second.state();
    }
    days.push_back(std::move(day));
  }
  return days;
}

std::int64_t missedElevationCount(std::span<const Event> events) {
  std::vector<double> euthymicOutputs;
  for (const Event& event : events) {
    if (event.kind == Event::Kind::classifier && event.state() == BipolarState::euthymia) {
      euthymicOutputs.push_back(event.timestamp.secondsSinceReferenceDate);
    }
  }
  std::sort(euthymicOutputs.begin(), euthymicOutputs.end());
  // Sorted, the outputs within the window of one report form one run, so each report
  // costs two searches instead of a pass over every output.
  std::int64_t count = 0;
  for (const Event& event : events) {
    if (event.kind != Event::Kind::selfReport || !isElevated(event.state())) continue;
    const double at = event.timestamp.secondsSinceReferenceDate;
    const auto first = std::lower_bound(euthymicOutputs.begin(), euthymicOutputs.end(),
                                        at - kMissedElevationWindowSeconds);
    const auto last =
        std::upper_bound(first, euthymicOutputs.end(), at + kMissedElevationWindowSeconds);
    count += last - first;
  }
  return count;
}

}  // namespace aldercore::DogfoodLogAnalysis
