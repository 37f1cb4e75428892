#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"

#include "Aldercore/evidence/EvidenceStatistics.h"
#include "Aldercore/evidence/LabelIndex.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace aldercore::SignalEvidenceAnalyzer {
namespace {

using namespace EvidenceStatistics;

// The signal's day lies this many days before the label's day.
constexpr std::array<int, 4> kEvaluatedLags = {0, 1, 3, 7};
// An adjusted p-value at or below this bound supports an observed association.
constexpr double kSignificanceBound = 0.1;

constexpr std::string_view kInsufficientSamples = "insufficient_samples";
constexpr std::string_view kInsufficientVariation = "insufficient_variation";

// The comparisons in evaluation order, with the group each compares with euthymia.
constexpr std::array<std::pair<SignalEvidenceComparison, EvidenceGroup>, 4> kComparisons = {{
    {SignalEvidenceComparison::elevatedVsEuthymia, EvidenceGroup::elevated},
    {SignalEvidenceComparison::mixedVsEuthymia, EvidenceGroup::mixed},
    {SignalEvidenceComparison::psychosisVsEuthymia, EvidenceGroup::psychosis},
    {SignalEvidenceComparison::depressedVsEuthymia, EvidenceGroup::depressed},
}};

// The last day whose lagged days all keep a four-digit key; observations after it
// are paired by their text like any other key without a day number.
constexpr int kLastDayOfLaggedKeys = dayNumber("9999-12-31") - kEvaluatedLags.back();

// For dates without a day number (keys that are not canonical, or outside the
// years the day numbers cover): the group of the labelled day that each lag
// reaches, found as the UTC calendar reads the text. Each distinct text is
// resolved once per call.
class TextDatePairing {
public:
  explicit TextDatePairing(const LabelIndex& labels)
      : m_labels(labels), m_calendar(Calendar::utc()) {}

  using Targets = std::array<EvidenceGroupCode, kEvaluatedLags.size()>;

  const Targets& targets(std::string_view date) {
    const auto found = m_cache.find(date);
    if (found != m_cache.end()) return found->second;
    return m_cache.emplace(date, resolve(date)).first->second;
  }

private:
  EvidenceGroupCode labelled(std::string_view day) const {
    const auto found = m_labels.groupByDate.find(day);
    if (found == m_labels.groupByDate.end()) return kUnlabelled;
    return static_cast<EvidenceGroupCode>(slot(found->second));
  }

  Targets resolve(std::string_view date) const {
    Targets targets;
    targets.fill(kUnlabelled);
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

// One signal's finite observations in input order: day numbers and values side by
// side, and the positions and texts of the dates without a day number.
struct SignalSeries {
  std::string_view signalID;
  std::vector<int> days;
  std::vector<double> values;
  std::vector<std::size_t> textPositions;
  std::vector<std::string_view> textDates;
};

// One requested source's finite observations, by signal.
struct SourceSeries {
  std::vector<SignalSeries> signals;
  std::unordered_map<std::string_view, std::size_t> signalOf;
  std::size_t count = 0;

  void add(const SignalEvidenceObservation& observation) {
    std::size_t index = m_lastSignal;
    if (index >= signals.size() || signals[index].signalID != observation.signalID) {
      const auto [found, added] = signalOf.try_emplace(observation.signalID, signals.size());
      if (added) signals.emplace_back().signalID = observation.signalID;
      index = found->second;
      m_lastSignal = index;
    }
    SignalSeries& series = signals[index];
    const int day = dayNumber(observation.date);
    if (day != kNoDayNumber && day <= kLastDayOfLaggedKeys) {
      series.days.push_back(day);
    } else {
      series.textPositions.push_back(series.days.size());
      series.days.push_back(kNoDayNumber);
      series.textDates.push_back(observation.date);
    }
    series.values.push_back(observation.value);
    ++count;
  }

private:
  std::size_t m_lastSignal = 0;
};

// One (source, signal) key's finite values for the rank correlations, ascending by
// the date's text, the latest value of each date. Dates with a day number are
// compared by it, which orders canonical keys as their texts do; the others by text.
class PairSeries {
public:
  struct Entry {
    int day;
    std::string_view date;
    double value;
  };

  PairSeries(std::string_view source, std::string_view signal)
      : sourceID(source), signalID(signal) {}

  std::string_view sourceID;
  std::string_view signalID;

  void add(const SignalEvidenceObservation& observation) {
    const int day = dayNumber(observation.date);
    (day == kNoDayNumber ? m_texts : m_entries)
        .push_back({day, observation.date, observation.value});
  }

  // Sorts by date, keeps the latest value of each, and orders the values for ranking.
  void finish() {
    keepLatest(m_entries, [](const Entry& a, const Entry& b) { return a.day < b.day; });
    if (!m_texts.empty()) {
      keepLatest(m_texts, [](const Entry& a, const Entry& b) { return a.date < b.date; });
      const auto numbered = static_cast<std::ptrdiff_t>(m_entries.size());
      m_entries.insert(m_entries.end(), m_texts.begin(), m_texts.end());
      std::inplace_merge(m_entries.begin(), m_entries.begin() + numbered, m_entries.end(),
                         [](const Entry& a, const Entry& b) { return a.date < b.date; });
      m_texts.clear();
    }
    m_valueOrder.resize(m_entries.size());
    std::iota(m_valueOrder.begin(), m_valueOrder.end(), std::size_t{0});
    std::stable_sort(m_valueOrder.begin(), m_valueOrder.end(), [&](std::size_t a, std::size_t b) {
      return m_entries[a].value < m_entries[b].value;
    });
  }

  const std::vector<Entry>& entries() const { return m_entries; }
  // Positions in entries() ascending by value, equal values by position.
  const std::vector<std::size_t>& valueOrder() const { return m_valueOrder; }

  static bool dateBefore(const Entry& a, const Entry& b) {
    if (a.day != kNoDayNumber && b.day != kNoDayNumber) return a.day < b.day;
    return a.date < b.date;
  }

private:
  template <class Before>
  static void keepLatest(std::vector<Entry>& entries, Before before) {
    std::stable_sort(entries.begin(), entries.end(), before);
    // Of a run of equal dates, the last entry is the latest observation.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < entries.size(); ++k) {
      if (k + 1 < entries.size() && !before(entries[k], entries[k + 1])) continue;
      entries[kept++] = entries[k];
    }
    entries.resize(kept);
  }

  std::vector<Entry> m_entries;
  std::vector<Entry> m_texts;
  std::vector<std::size_t> m_valueOrder;
};

// Spearman's rho of two keys over their common dates. The ranks are those
// averageRanks gives the common values in date order: each key's value order,
// restricted to the common dates, is already their stable sorted order.
class RankCorrelation {
public:
  // Finds the dates `a` and `b` share and returns how many there are.
  std::size_t pair(const PairSeries& a, const PairSeries& b) {
    m_first.clear();
    m_second.clear();
    m_commonOfFirst.assign(a.entries().size(), kNotCommon);
    m_commonOfSecond.assign(b.entries().size(), kNotCommon);
    const auto& x = a.entries();
    const auto& y = b.entries();
    for (std::size_t i = 0, k = 0; i < x.size() && k < y.size();) {
      if (PairSeries::dateBefore(x[i], y[k])) {
        ++i;
      } else if (PairSeries::dateBefore(y[k], x[i])) {
        ++k;
      } else {
        m_commonOfFirst[i] = m_commonOfSecond[k] = m_first.size();
        m_first.push_back(x[i++].value);
        m_second.push_back(y[k++].value);
      }
    }
    return m_first.size();
  }

  // Rho over the dates of the last pair(a, b); nothing when either does not vary there.
  std::optional<double> rho(const PairSeries& a, const PairSeries& b) {
    return pearson(ranks(m_first, a.valueOrder(), m_commonOfFirst),
                   ranks(m_second, b.valueOrder(), m_commonOfSecond));
  }

private:
  static constexpr std::size_t kNotCommon = std::numeric_limits<std::size_t>::max();

  std::vector<double> ranks(const std::vector<double>& values,
                            const std::vector<std::size_t>& valueOrder,
                            const std::vector<std::size_t>& commonOf) {
    m_order.clear();
    for (const std::size_t position : valueOrder) {
      if (commonOf[position] != kNotCommon) m_order.push_back(commonOf[position]);
    }
    return averageRanksInOrder(values, m_order);
  }

  std::vector<double> m_first;
  std::vector<double> m_second;
  std::vector<std::size_t> m_commonOfFirst;
  std::vector<std::size_t> m_commonOfSecond;
  std::vector<std::size_t> m_order;
};

// An association before its p-value is adjusted.
struct Candidate {
  std::string_view signalID;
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

// Distinct dates of a source's observations, and how many of them carry a label.
std::pair<int, int> countDays(const SourceSeries& source, const LabelIndex& labels,
                              const LabelledDays& labelledDays) {
  int observed = 0;
  int overlapping = 0;
  const auto visit = [&](int day) {
    ++observed;
    if (labelledDays.at(day) != kUnlabelled) ++overlapping;
  };

  int first = std::numeric_limits<int>::max();
  int last = std::numeric_limits<int>::min();
  std::size_t numbered = 0;
  for (const SignalSeries& series : source.signals) {
    for (const int day : series.days) {
      if (day == kNoDayNumber) continue;
      first = std::min(first, day);
      last = std::max(last, day);
      ++numbered;
    }
  }
  if (numbered > 0) {
    // A bit per day of the span while that takes at most a byte per observation
    // beyond a floor of 8 KiB; for days further apart, sorted day numbers.
    const auto span = static_cast<std::size_t>(static_cast<long long>(last) - first + 1);
    if (span <= 8 * numbered + 65536) {
      std::vector<bool> seen(span);
      for (const SignalSeries& series : source.signals) {
        for (const int day : series.days) {
          if (day == kNoDayNumber) continue;
          const auto index = static_cast<std::size_t>(day - first);
          if (seen[index]) continue;
          seen[index] = true;
          visit(day);
        }
      }
    } else {
      std::vector<int> days;
      days.reserve(numbered);
      for (const SignalSeries& series : source.signals) {
        for (const int day : series.days) {
          if (day != kNoDayNumber) days.push_back(day);
        }
      }
      std::sort(days.begin(), days.end());
      days.erase(std::unique(days.begin(), days.end()), days.end());
      for (const int day : days) visit(day);
    }
  }

  // A text without a day number never equals a canonical key's text.
  std::unordered_set<std::string_view> texts;
  for (const SignalSeries& series : source.signals) {
    for (const std::string_view date : series.textDates) {
      if (texts.insert(date).second) {
        ++observed;
        if (labels.groupByDate.contains(date)) ++overlapping;
      }
    }
  }
  return {observed, overlapping};
}

SourceComputation computeSource(const std::string& sourceID, const SourceSeries& source,
                                const LabelIndex& labels, const LabelledDays& labelledDays,
                                TextDatePairing& textPairing, int minimumDaysPerGroup) {
  SourceComputation computation;
  computation.sourceID = sourceID;
  if (source.count == 0) return computation;
  std::tie(computation.observedDays, computation.overlappingDays) =
      countDays(source, labels, labelledDays);

  // Signals in ascending id, so the unevaluated list comes out in a fixed order.
  std::vector<const SignalSeries*> signals;
  signals.reserve(source.signals.size());
  for (const SignalSeries& series : source.signals) signals.push_back(&series);
  std::sort(signals.begin(), signals.end(),
            [](const SignalSeries* a, const SignalSeries* b) { return a->signalID < b->signalID; });

  // Each pass writes every value into its group's bin (unlabelled days into a bin
  // of their own), so the bins hold the values in observation order.
  std::array<std::vector<double>, kEvidenceGroupCount + 1> bins;
  std::array<std::size_t, kEvidenceGroupCount + 1> filled{};
  std::vector<EvidenceGroupCode> codes;

  for (const SignalSeries* series : signals) {
    const std::size_t n = series->values.size();
    for (std::vector<double>& bin : bins) {
      if (bin.size() < n) bin.resize(n);
    }
    codes.resize(n);
    const std::string signalID(series->signalID);

    for (std::size_t lag = 0; lag < kEvaluatedLags.size(); ++lag) {
      const int offset = kEvaluatedLags[lag];
      labelledDays.codesAfter(series->days, offset, codes);
      for (std::size_t k = 0; k < series->textDates.size(); ++k) {
        codes[series->textPositions[k]] = textPairing.targets(series->textDates[k])[lag];
      }
      std::array<double*, kEvidenceGroupCount + 1> out;
      for (std::size_t bin = 0; bin < bins.size(); ++bin) out[bin] = bins[bin].data();
      const double* values = series->values.data();
      for (std::size_t i = 0; i < n; ++i) *out[codes[i]]++ = values[i];
      for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        filled[bin] = static_cast<std::size_t>(out[bin] - bins[bin].data());
      }
      const std::span<const double> reference(bins[slot(EvidenceGroup::reference)].data(),
                                              filled[slot(EvidenceGroup::reference)]);

      for (const auto& [comparison, group] : kComparisons) {
        const std::span<const double> compared(bins[slot(group)].data(), filled[slot(group)]);
        // Below two values compareGroups finds no variation, which is what a caller
        // asking for a smaller minimum gets told.
        const auto tooFew = [&](std::span<const double> groupValues) {
          return static_cast<long long>(groupValues.size()) < minimumDaysPerGroup;
        };
        if (tooFew(reference) || tooFew(compared)) {
          computation.unevaluated.push_back(
              {signalID, comparison, offset, std::string(kInsufficientSamples)});
          continue;
        }
        const auto result = compareGroups(reference, compared);
        if (!result) {
          computation.unevaluated.push_back(
              {signalID, comparison, offset, std::string(kInsufficientVariation)});
          continue;
        }
        const int referenceDays = static_cast<int>(reference.size());
        const int comparisonDays = static_cast<int>(compared.size());
        const int pairedDays = referenceDays + comparisonDays;
        const int labelledDayCount =
            labels.daysPerGroup[slot(EvidenceGroup::reference)] + labels.daysPerGroup[slot(group)];
        const double coverage =
            labelledDayCount < 1
                ? 0.0
                : round4(std::min(1.0, static_cast<double>(pairedDays) / labelledDayCount));
        computation.candidates.push_back(
            {series->signalID, comparison, offset, referenceDays, comparisonDays, pairedDays,
             coverage, result->standardizedDifference, result->confidenceInterval, result->pValue});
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

SignalEvidenceResult summarise(SourceComputation computation,
                               std::vector<SignalEvidenceAssociation> associations,
                               double clearAssociationThreshold) {
  SignalEvidenceResult result;
  result.sourceID = std::move(computation.sourceID);
  if (computation.observedDays < 1) {
    result.status = SignalEvidenceStatus::noData;
    return result;
  }
  result.observedDays = computation.observedDays;
  result.overlappingDays = computation.overlappingDays;
  result.unevaluated = std::move(computation.unevaluated);

  if (associations.empty()) {
    const bool anyWithoutVariation =
        std::any_of(result.unevaluated.begin(), result.unevaluated.end(),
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
  const LabelledDays labelledDays(labelIndex);
  TextDatePairing textPairing(labelIndex);

  // Each distinct source is computed once, in order of first request; a repeated
  // id would otherwise enter the adjustment twice and list its associations twice.
  std::vector<const std::string*> distinctIDs;
  std::unordered_map<std::string_view, std::size_t> sourceOf;
  for (const std::string& sourceID : sourceIDs) {
    if (sourceOf.try_emplace(sourceID, distinctIDs.size()).second) distinctIDs.push_back(&sourceID);
  }

  std::vector<SourceSeries> sources(distinctIDs.size());
  // Observations of one source usually come together, so the source of the
  // previous observation is tried first.
  std::optional<std::size_t> previous;
  for (const SignalEvidenceObservation& observation : observations) {
    if (!std::isfinite(observation.value)) continue;
    if (!previous || observation.sourceID != *distinctIDs[*previous]) {
      const auto found = sourceOf.find(observation.sourceID);
      if (found == sourceOf.end()) continue;
      previous = found->second;
    }
    sources[*previous].add(observation);
  }

  std::vector<SourceComputation> computations;
  computations.reserve(distinctIDs.size());
  for (std::size_t i = 0; i < distinctIDs.size(); ++i) {
    computations.push_back(computeSource(*distinctIDs[i], sources[i], labelIndex, labelledDays,
                                         textPairing, minimumDaysPerGroup));
  }

  std::vector<double> pValues;
  for (const SourceComputation& computation : computations) {
    for (const Candidate& candidate : computation.candidates) pValues.push_back(candidate.pValue);
  }
  const std::vector<double> adjusted = adjustedPValues(pValues);

  std::vector<SignalEvidenceResult> distinctResults;
  distinctResults.reserve(computations.size());
  std::size_t next = 0;
  for (SourceComputation& computation : computations) {
    std::vector<SignalEvidenceAssociation> associations;
    associations.reserve(computation.candidates.size());
    for (const Candidate& candidate : computation.candidates) {
      associations.push_back({std::string(candidate.signalID), candidate.comparison,
                              candidate.lagDays, candidate.pairedDays, candidate.coverage,
                              candidate.referenceDays, candidate.comparisonDays,
                              candidate.difference, candidate.confidenceInterval, candidate.pValue,
                              adjusted[next++]});
    }
    distinctResults.push_back(
        summarise(std::move(computation), std::move(associations), clearAssociationThreshold));
  }

  // A repeated id gets copies; the last request of each source takes its result.
  std::vector<std::size_t> requestsLeft(distinctResults.size(), 0);
  for (const std::string& sourceID : sourceIDs) ++requestsLeft[sourceOf.at(sourceID)];
  std::vector<SignalEvidenceResult> results;
  results.reserve(sourceIDs.size());
  for (const std::string& sourceID : sourceIDs) {
    const std::size_t index = sourceOf.at(sourceID);
    if (--requestsLeft[index] == 0) {
      results.push_back(std::move(distinctResults[index]));
    } else {
      results.push_back(distinctResults[index]);
    }
  }
  return results;
}

std::vector<SignalPairAssociation> pairwiseAssociations(
    std::span<const SignalEvidenceObservation> observations, int minimumPairedDays) {
  std::vector<PairSeries> series;
  std::map<std::pair<std::string_view, std::string_view>, std::size_t> seriesOf;
  // Observations of one key usually come together, so the previous key is tried first.
  std::size_t previous = 0;
  for (const SignalEvidenceObservation& observation : observations) {
    if (!std::isfinite(observation.value)) continue;
    if (previous >= series.size() || series[previous].signalID != observation.signalID ||
        series[previous].sourceID != observation.sourceID) {
      const auto [found, added] =
          seriesOf.try_emplace({observation.sourceID, observation.signalID}, series.size());
      if (added) series.emplace_back(observation.sourceID, observation.signalID);
      previous = found->second;
    }
    series[previous].add(observation);
  }
  for (PairSeries& each : series) each.finish();

  std::vector<SignalPairAssociation> result;
  RankCorrelation correlation;
  // The map holds the keys ascending by source, then signal.
  for (auto i = seriesOf.begin(); i != seriesOf.end(); ++i) {
    for (auto j = std::next(i); j != seriesOf.end(); ++j) {
      const PairSeries& first = series[i->second];
      const PairSeries& second = series[j->second];
      const auto common = static_cast<long long>(correlation.pair(first, second));
      if (common < minimumPairedDays || common < 2) continue;
      const auto rho = correlation.rho(first, second);
      if (!rho) continue;
      result.push_back({std::string(i->first.first), std::string(i->first.second),
                        std::string(j->first.first), std::string(j->first.second),
                        static_cast<int>(common), round4(*rho)});
    }
  }
  return result;
}

}  // namespace aldercore::SignalEvidenceAnalyzer
