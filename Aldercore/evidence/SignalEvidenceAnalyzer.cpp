#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace aldercore::SignalEvidenceAnalyzer {
namespace {

// The signal's day lies this many days before the label's day.
constexpr std::array<int, 4> kEvaluatedLags = {0, 1, 3, 7};
// An adjusted p-value at or below this bound supports an observed association.
constexpr double kSignificanceBound = 0.1;

constexpr std::string_view kInsufficientSamples = "insufficient_samples";
constexpr std::string_view kInsufficientVariation = "insufficient_variation";

// The groups a labelled day falls into: the euthymic reference or one comparison.
enum class Group { reference, elevated, depressed, mixed, psychosis };
constexpr std::size_t kGroupCount = 5;

constexpr std::size_t slot(Group group) { return static_cast<std::size_t>(group); }

std::optional<Group> groupOf(BipolarState state) {
  switch (state) {
    case BipolarState::euthymia:
      return Group::reference;
    case BipolarState::mania:
    case BipolarState::hypomania:
      return Group::elevated;
    case BipolarState::dysthymia:
    case BipolarState::moderateDepression:
    case BipolarState::severeDepression:
      return Group::depressed;
    case BipolarState::mixedEpisode:
      return Group::mixed;
    case BipolarState::psychosis:
      return Group::psychosis;
    case BipolarState::unknown:
      return std::nullopt;
  }
  return std::nullopt;
}

// The comparisons in evaluation order, with the group each compares with euthymia.
constexpr std::array<std::pair<SignalEvidenceComparison, Group>, 4> kComparisons = {{
    {SignalEvidenceComparison::elevatedVsEuthymia, Group::elevated},
    {SignalEvidenceComparison::mixedVsEuthymia, Group::mixed},
    {SignalEvidenceComparison::psychosisVsEuthymia, Group::psychosis},
    {SignalEvidenceComparison::depressedVsEuthymia, Group::depressed},
}};

// Labelled days by day key (the later label of a day wins; unknown labels dropped),
// and how many labelled days each group holds.
struct LabelIndex {
  std::unordered_map<std::string_view, Group> groupByDate;
  std::array<int, kGroupCount> daysPerGroup{};
};

LabelIndex indexLabels(std::span<const SignalEvidenceLabel> labels) {
  LabelIndex result;
  for (const SignalEvidenceLabel& label : labels) {
    if (const auto group = groupOf(label.state)) {
      result.groupByDate.insert_or_assign(std::string_view(label.date), *group);
    }
  }
  for (const auto& [date, group] : result.groupByDate) ++result.daysPerGroup[slot(group)];
  return result;
}

// For each observation date, the group of the labelled day that each lag reaches.
// Every distinct date is resolved once per call, so day arithmetic does not grow
// with the number of signals.
class LagPairing {
public:
  explicit LagPairing(const LabelIndex& labels) : m_labels(labels), m_calendar(Calendar::utc()) {}

  using Targets = std::array<std::optional<Group>, kEvaluatedLags.size()>;

  const Targets& targets(std::string_view date) {
    const auto found = m_cache.find(date);
    if (found != m_cache.end()) return found->second;
    return m_cache.emplace(date, resolve(date)).first->second;
  }

private:
  std::optional<Group> labelled(std::string_view day) const {
    const auto found = m_labels.groupByDate.find(day);
    if (found == m_labels.groupByDate.end()) return std::nullopt;
    return found->second;
  }

  Targets resolve(std::string_view date) const {
    Targets targets;
    // Same day: the text itself, so even a non-canonical key pairs with a label
    // that carries the identical text.
    targets[0] = labelled(date);
    const auto noon = DateKey::stableLocalTimestamp(date, m_calendar);
    if (!noon) return targets;
    for (std::size_t lag = 1; lag < kEvaluatedLags.size(); ++lag) {
      if (const auto later = m_calendar.addingDays(kEvaluatedLags[lag], *noon)) {
        targets[lag] = labelled(DateKey::format(*later, m_calendar));
      }
    }
    return targets;
  }

  const LabelIndex& m_labels;
  Calendar m_calendar;
  std::unordered_map<std::string_view, Targets> m_cache;
};

// An association before its p-value is adjusted.
struct Candidate {
  std::string signalID;
  SignalEvidenceComparison comparison;
  int lagDays;
  int referenceDays;
  int comparisonDays;
  int pairedDays;
  double coverage;
  double difference;
  ClosedInterval confidenceInterval;
  double pValue;
};

struct SourceComputation {
  std::string sourceID;
  int observedDays = 0;
  int overlappingDays = 0;
  std::vector<Candidate> candidates;
  std::vector<SignalEvidenceUnevaluated> unevaluated;
};

// The finite observations of one source, in input order.
using SourceObservations = std::vector<const SignalEvidenceObservation*>;

SourceComputation computeSource(const std::string& sourceID, const SourceObservations& observations,
                                const LabelIndex& labels, LagPairing& pairing,
                                int minimumDaysPerGroup) {
  SourceComputation computation;
  computation.sourceID = sourceID;
  if (observations.empty()) return computation;

  std::unordered_set<std::string_view> dates;
  for (const SignalEvidenceObservation* observation : observations) {
    if (dates.insert(observation->date).second && labels.groupByDate.contains(observation->date)) {
      ++computation.overlappingDays;
    }
  }
  computation.observedDays = static_cast<int>(dates.size());

  // Signals in ascending id, so the unevaluated list comes out in a fixed order.
  std::map<std::string_view, SourceObservations> bySignal;
  for (const SignalEvidenceObservation* observation : observations) {
    bySignal[observation->signalID].push_back(observation);
  }

  for (const auto& [signalID, signalObservations] : bySignal) {
    for (std::size_t lag = 0; lag < kEvaluatedLags.size(); ++lag) {
      std::array<std::vector<double>, kGroupCount> values;
      for (const SignalEvidenceObservation* observation : signalObservations) {
        if (const auto group = pairing.targets(observation->date)[lag]) {
          values[slot(*group)].push_back(observation->value);
        }
      }
      const std::vector<double>& reference = values[slot(Group::reference)];

      for (const auto& [comparison, group] : kComparisons) {
        const std::vector<double>& compared = values[slot(group)];
        // Below two values compareGroups finds no variation, which is what a caller
        // asking for a smaller minimum gets told.
        const auto tooFew = [&](const std::vector<double>& groupValues) {
          return static_cast<long long>(groupValues.size()) < minimumDaysPerGroup;
        };
        if (tooFew(reference) || tooFew(compared)) {
          computation.unevaluated.push_back({std::string(signalID), comparison, kEvaluatedLags[lag],
                                             std::string(kInsufficientSamples)});
          continue;
        }
        const auto result = compareGroups(reference, compared);
        if (!result) {
          computation.unevaluated.push_back({std::string(signalID), comparison, kEvaluatedLags[lag],
                                             std::string(kInsufficientVariation)});
          continue;
        }
        const int referenceDays = static_cast<int>(reference.size());
        const int comparisonDays = static_cast<int>(compared.size());
        const int pairedDays = referenceDays + comparisonDays;
        const int labelledDays =
            labels.daysPerGroup[slot(Group::reference)] + labels.daysPerGroup[slot(group)];
        const double coverage =
            labelledDays < 1
                ? 0.0
                : round4(std::min(1.0, static_cast<double>(pairedDays) / labelledDays));
        computation.candidates.push_back({std::string(signalID), comparison, kEvaluatedLags[lag],
                                          referenceDays, comparisonDays, pairedDays, coverage,
                                          result->standardizedDifference,
                                          result->confidenceInterval, result->pValue});
      }
    }
  }
  return computation;
}

bool associationBefore(const SignalEvidenceAssociation& a, const SignalEvidenceAssociation& b) {
  if (a.signalID != b.signalID) return a.signalID < b.signalID;
  const std::string_view comparisonA = rawValue(a.comparison);
  const std::string_view comparisonB = rawValue(b.comparison);
  if (comparisonA != comparisonB) return comparisonA < comparisonB;
  return a.lagDays < b.lagDays;
}

SignalEvidenceResult summarise(const SourceComputation& computation,
                               std::vector<SignalEvidenceAssociation> associations,
                               double clearAssociationThreshold) {
  SignalEvidenceResult result;
  result.sourceID = computation.sourceID;
  if (computation.observedDays < 1) {
    result.status = SignalEvidenceStatus::noData;
    return result;
  }
  result.observedDays = computation.observedDays;
  result.overlappingDays = computation.overlappingDays;
  result.unevaluated = computation.unevaluated;

  if (associations.empty()) {
    const bool anyWithoutVariation =
        std::any_of(computation.unevaluated.begin(), computation.unevaluated.end(),
                    [](const SignalEvidenceUnevaluated& entry) {
                      return entry.reason == kInsufficientVariation;
                    });
    result.status = anyWithoutVariation ? SignalEvidenceStatus::insufficientVariation
                                        : SignalEvidenceStatus::insufficientOverlap;
    return result;
  }

  std::stable_sort(associations.begin(), associations.end(), associationBefore);

  // On equal strength the association that sorts first stays the strongest.
  const SignalEvidenceAssociation* strongest = &associations.front();
  for (const SignalEvidenceAssociation& association : associations) {
    if (std::fabs(association.standardizedDifference) >
        std::fabs(strongest->standardizedDifference)) {
      strongest = &association;
    }
  }
  const bool observed = std::any_of(
      associations.begin(), associations.end(), [&](const SignalEvidenceAssociation& association) {
        return std::fabs(association.standardizedDifference) >= clearAssociationThreshold &&
               association.adjustedPValue <= kSignificanceBound;
      });
  result.status = observed ? SignalEvidenceStatus::associationObserved
                           : SignalEvidenceStatus::noClearAssociation;

  std::unordered_set<std::string_view> signals;
  for (const SignalEvidenceAssociation& association : associations) {
    signals.insert(association.signalID);
  }
  result.evaluatedSignals = static_cast<int>(signals.size());
  result.strongestSignalID = strongest->signalID;
  result.strongestComparison = strongest->comparison;
  result.standardizedDifference = strongest->standardizedDifference;
  result.strongestLagDays = strongest->lagDays;
  result.associations = std::move(associations);
  return result;
}

}  // namespace

std::vector<SignalEvidenceResult> evaluate(std::span<const std::string> sourceIDs,
                                           std::span<const SignalEvidenceObservation> observations,
                                           std::span<const SignalEvidenceLabel> labels,
                                           int minimumDaysPerGroup,
                                           double clearAssociationThreshold) {
  const LabelIndex labelIndex = indexLabels(labels);
  LagPairing pairing(labelIndex);

  std::unordered_map<std::string_view, SourceObservations> bySource;
  for (const SignalEvidenceObservation& observation : observations) {
    if (std::isfinite(observation.value)) bySource[observation.sourceID].push_back(&observation);
  }

  // Each distinct source is computed once, in order of first request; a repeated
  // id would otherwise enter the adjustment twice and list its associations twice.
  std::vector<SourceComputation> computations;
  std::unordered_map<std::string_view, std::size_t> computationOf;
  const SourceObservations none;
  for (const std::string& sourceID : sourceIDs) {
    if (computationOf.contains(sourceID)) continue;
    const auto found = bySource.find(sourceID);
    computationOf.emplace(sourceID, computations.size());
    computations.push_back(computeSource(sourceID, found == bySource.end() ? none : found->second,
                                         labelIndex, pairing, minimumDaysPerGroup));
  }

  std::vector<double> pValues;
  for (const SourceComputation& computation : computations) {
    for (const Candidate& candidate : computation.candidates) pValues.push_back(candidate.pValue);
  }
  const std::vector<double> adjusted = adjustedPValues(pValues);

  std::vector<SignalEvidenceResult> distinctResults;
  distinctResults.reserve(computations.size());
  std::size_t next = 0;
  for (const SourceComputation& computation : computations) {
    std::vector<SignalEvidenceAssociation> associations;
    associations.reserve(computation.candidates.size());
    for (const Candidate& candidate : computation.candidates) {
      associations.push_back({candidate.signalID, candidate.comparison, candidate.lagDays,
                              candidate.pairedDays, candidate.coverage, candidate.referenceDays,
                              candidate.comparisonDays, candidate.difference,
                              candidate.confidenceInterval, candidate.pValue, adjusted[next++]});
    }
    distinctResults.push_back(
        summarise(computation, std::move(associations), clearAssociationThreshold));
  }

  std::vector<SignalEvidenceResult> results;
  results.reserve(sourceIDs.size());
  for (const std::string& sourceID : sourceIDs) {
    results.push_back(distinctResults[computationOf.at(sourceID)]);
  }
  return results;
}

std::vector<SignalPairAssociation> pairwiseAssociations(
    std::span<const SignalEvidenceObservation> observations, int minimumPairedDays) {
  // Keys ascending by source, then signal; each signal's values ascending by day.
  using SignalKey = std::pair<std::string_view, std::string_view>;
  std::map<SignalKey, std::map<std::string_view, double>> series;
  for (const SignalEvidenceObservation& observation : observations) {
    if (!std::isfinite(observation.value)) continue;
    series[{observation.sourceID, observation.signalID}].insert_or_assign(observation.date,
                                                                          observation.value);
  }

  std::vector<SignalPairAssociation> result;
  std::vector<double> first;
  std::vector<double> second;
  for (auto i = series.begin(); i != series.end(); ++i) {
    for (auto j = std::next(i); j != series.end(); ++j) {
      first.clear();
      second.clear();
      // Both series are sorted by day, so one merge finds the common days in order.
      auto a = i->second.begin();
      auto b = j->second.begin();
      while (a != i->second.end() && b != j->second.end()) {
        if (a->first < b->first) {
          ++a;
        } else if (b->first < a->first) {
          ++b;
        } else {
          first.push_back(a->second);
          second.push_back(b->second);
          ++a;
          ++b;
        }
      }
      const auto common = static_cast<long long>(first.size());
      if (common < minimumPairedDays || common < 2) continue;
      const auto rho = pearson(averageRanks(first), averageRanks(second));
      if (!rho) continue;
      result.push_back({std::string(i->first.first), std::string(i->first.second),
                        std::string(j->first.first), std::string(j->first.second),
                        static_cast<int>(common), round4(*rho)});
    }
  }
  return result;
}

}  // namespace aldercore::SignalEvidenceAnalyzer
