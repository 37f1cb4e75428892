/*
 * Maps labelled days to evidence groups, first by date text and then by day number. indexLabels
 * builds the text map, from which LabelledDays copies the numbered days into a table or hash map.
 * The text map holds views into the labels, so these must outlive it.
 */
#include "Aldercore/evidence/LabelIndex.h"

#include <algorithm>
#include <utility>

namespace aldercore {

std::optional<EvidenceGroup> evidenceGroupOf(BipolarState state) {
  switch (state) {
    case BipolarState::euthymia:
      return EvidenceGroup::reference;
    case BipolarState::mania:
    case BipolarState::hypomania:
      return EvidenceGroup::elevated;
    case BipolarState::dysthymia:
    case BipolarState::moderateDepression:
    case BipolarState::severeDepression:
      return EvidenceGroup::depressed;
    case BipolarState::mixedEpisode:
      return EvidenceGroup::mixed;
    case BipolarState::psychosis:
      return EvidenceGroup::psychosis;
    case BipolarState::unknown:
      return std::nullopt;
  }
  return std::nullopt;
}

LabelIndex indexLabels(std::span<const SignalEvidenceLabel> labels) {
  LabelIndex result;
  for (const SignalEvidenceLabel& label : labels) {
    if (const auto group = evidenceGroupOf(label.state)) {
      // An unknown label never gets here, so it does not erase an earlier known label of the same
      // day.
      result.groupByDate.insert_or_assign(std::string_view(label.date), *group);
    }
  }
  // Counting waits until the map is complete, so a day labelled twice counts once, in its final
  // group.
  for (const auto& [date, group] : result.groupByDate) ++result.daysPerGroup[slot(group)];
  return result;
}

LabelledDays::LabelledDays(const LabelIndex& labels) {
  std::vector<std::pair<int, EvidenceGroup>> days;
  days.reserve(labels.groupByDate.size());
  for (const auto& [date, group] : labels.groupByDate) {
    if (const int day = dayNumber(date); day != kNoDayNumber) days.emplace_back(day, group);
  }
  // Leaves an empty dense table, for which every lookup answers kUnlabelled.
  if (days.empty()) return;
  const auto [first, last] = std::minmax_element(
      days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m_first = first->first;
  const auto span = static_cast<std::size_t>(last->first - first->first) + 1;
  // Two labels, for instance, allow a table of up to 65664 days.
  m_dense = span <= 64 * days.size() + 65536;
  if (m_dense) {
    m_table.assign(span, kUnlabelled);
    for (const auto& [day, group] : days)
      m_table[static_cast<std::size_t>(day - m_first)] = code(group);
  } else {
    for (const auto& [day, group] : days) m_sparse.emplace(day, code(group));
  }
}

}  // namespace aldercore
