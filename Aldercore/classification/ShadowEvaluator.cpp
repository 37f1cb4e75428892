/*
 * Measures how often the circadian state, and a plain repeat of the last label, fall in the same
 * group as the user's label. Days are sorted by date, then one pass carries the last label forward
 * and counts hits for both forecasts over the same days, which keeps the two accuracies
 * comparable.
 */
#include "Aldercore/classification/ShadowEvaluator.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace aldercore::ShadowEvaluator {
namespace {

enum class Group { elevated, euthymia, depressive, unknown };

// Unknown is a group of its own, so an unknown state agrees only with an unknown label.
Group group(BipolarState state) {
  switch (state) {
    case BipolarState::psychosis:
    case BipolarState::mixedEpisode:
    case BipolarState::mania:
    case BipolarState::hypomania:
      return Group::elevated;
    case BipolarState::euthymia:
      return Group::euthymia;
    case BipolarState::dysthymia:
    case BipolarState::moderateDepression:
    case BipolarState::severeDepression:
      return Group::depressive;
    case BipolarState::unknown:
      break;
  }
  return Group::unknown;
}

bool agree(BipolarState a, BipolarState b) { return group(a) == group(b); }

}  // namespace

ShadowSummary evaluate(std::span<const ShadowDay> days) {
  std::vector<const ShadowDay*> ordered;
  ordered.reserve(days.size());
  for (const ShadowDay& day : days) ordered.push_back(&day);
  // Sorting pointers leaves the caller's span untouched, and days sharing a date keep their input
  // order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const ShadowDay* a, const ShadowDay* b) { return a->date < b->date; });

  std::int64_t scored = 0;
  std::int64_t circadianHits = 0;
  std::int64_t baselineHits = 0;
  std::optional<BipolarState> previousLabel;
  for (const ShadowDay* day : ordered) {
    if (!day->label) continue;
    // The first labelled day only seeds the baseline: labels mania, hypomania, euthymia give two
    // scored days and one baseline hit.
    if (previousLabel) {
      ++scored;
      if (agree(day->circadianState, *day->label)) ++circadianHits;
      if (agree(*previousLabel, *day->label)) ++baselineHits;
    }
    previousLabel = day->label;
  }

  ShadowSummary summary;
  // Avoids dividing zero by zero; with nothing scored the zero defaults stand.
  if (scored >= 1) {
    summary.scoredDays = scored;
    summary.circadianAccuracy = static_cast<double>(circadianHits) / static_cast<double>(scored);
    summary.baselineAccuracy = static_cast<double>(baselineHits) / static_cast<double>(scored);
  }
  return summary;
}

}  // namespace aldercore::ShadowEvaluator
