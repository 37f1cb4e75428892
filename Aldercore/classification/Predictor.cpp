#include "Aldercore/classification/Predictor.h"

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace aldercore::Predictor {
namespace {

constexpr double kDefaultPersistence = 0.6;
constexpr std::size_t kMinimumHistory = 3;
// Day keys have four-digit years; later days have no key.
constexpr std::string_view kLastDayKey = "9999-12-31";

}  // namespace

const std::map<BipolarState, double>& persistence() {
  static const std::map<BipolarState, double> table = {
      {BipolarState::psychosis, 0.4},
      {BipolarState::mixedEpisode, 0.45},
      {BipolarState::mania, 0.5},
      {BipolarState::hypomania, 0.6},
      {BipolarState::euthymia, 0.8},
      {BipolarState::dysthymia, 0.7},
      {BipolarState::moderateDepression, 0.65},
      {BipolarState::severeDepression, 0.7},
  };
  return table;
}

std::vector<Prediction> predictNextStates(std::span<const StateClassification> history,
                                          int daysToPredict) {
  if (history.size() < kMinimumHistory || daysToPredict < 1) return {};
  const StateClassification& latest = history.back();
  const std::optional<Instant> start = DateKey::parseUTC(latest.date);
  if (!start) return {};

  const auto entry = persistence().find(latest.predictedState);
  const double probability = entry == persistence().end() ? kDefaultPersistence : entry->second;

  // Day keys step in UTC, whatever the device's zone, so they match the UTC keys
  // they were parsed from.
  const Calendar utc = Calendar::utc();
  std::vector<Prediction> predictions;
  const int count = std::min(daysToPredict, kMaxDaysToPredict);
  predictions.reserve(static_cast<std::size_t>(count));
  for (int day = 1; day <= count; ++day) {
    const std::optional<Instant> next = utc.addingDays(day, *start);
    if (!next) continue;
    std::string key = DateKey::formatUTC(*next);
    if (key.empty()) continue;
    // Keys of four-digit years sort as dates; a longer year is past the last day.
    if (key.size() != kLastDayKey.size() || key > kLastDayKey) break;
    predictions.push_back({std::move(key), latest.predictedState, probability});
  }
  return predictions;
}

}  // namespace aldercore::Predictor
