#include "Aldercore/foundations/Baselines.h"

namespace aldercore::Baselines {

Baseline calculate(const std::vector<DailyMetrics>& days) {
  if (days.empty()) return Baseline::defaultBaseline();
  double sleepSum = 0.0;
  int sleepDays = 0;
  double postSum = 0.0;
  double sentimentSum = 0.0;
  for (const DailyMetrics& day : days) {
    if (day.sleep_hours > 0.0) {
      sleepSum += day.sleep_hours;
      ++sleepDays;
    }
    postSum += static_cast<double>(day.posts);
    sentimentSum += day.sentiment;
  }
  const auto count = static_cast<double>(days.size());
  // With no sleep recorded at all the sum 0 is divided by 1: the baseline says 0 hours.
  return {sleepSum / (sleepDays > 0 ? sleepDays : 1), postSum / count, sentimentSum / count};
}

}  // namespace aldercore::Baselines
