#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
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

// The day number of a date that has none.
constexpr int kNoDayNumber = std::numeric_limits<int>::min();

// Days since 1970-01-01 of a canonical key "yyyy-MM-dd" (digits, a real date) of
// the years 1583 to 9999; kNoDayNumber for any other text. From 1583 on the UTC
// calendar counts days as the proleptic Gregorian calendar does, so a lag is a
// plain offset, and up to 9999 a day's key is its only key. (A plain int: this
// runs once per observation, and an optional comes back through memory.)
constexpr int dayNumber(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return kNoDayNumber;
  // The number that `count` ASCII digits from `from` spell, or -1.
  const auto digits = [text](std::size_t from, std::size_t count) {
    int number = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) return -1;
      number = number * 10 + static_cast<int>(digit);
    }
    return number;
  };
  const int year = digits(0, 4);
  const int month = digits(5, 2);
  const int day = digits(8, 2);
  if (year < 1583 || month < 0 || day < 0) return kNoDayNumber;
  const std::chrono::year_month_day date{std::chrono::year(year),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return kNoDayNumber;
  return std::chrono::sys_days(date).time_since_epoch().count();
}

// The last day whose lagged days all keep a four-digit key; observations after it
// are paired by their text like any other key without a day number.
constexpr int kLastDayOfLaggedKeys = dayNumber("9999-12-31") - kEvaluatedLags.back();

// A labelled day's group as a small code, kUnlabelled for a day without a label.
using GroupCode = std::uint8_t;
constexpr GroupCode kUnlabelled = kGroupCount;

// The labels that carry a day number, by day number. A table with one entry per
// day from the first labelled day to the last, unless the labels are so sparse
// over their span that the table would take more than 64 bytes a label beyond a
// floor of 64 KiB (labels some 180 years apart); then a hash map.
class LabelledDays {
public:
  explicit LabelledDays(const LabelIndex& labels) {
    std::vector<std::pair<int, Group>> days;
    days.reserve(labels.groupByDate.size());
    for (const auto& [date, group] : labels.groupByDate) {
      if (const int day = dayNumber(date); day != kNoDayNumber) days.emplace_back(day, group);
    }
    if (days.empty()) return;
    const auto [first, last] = std::minmax_element(
        days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_first = first->first;
    const auto span = static_cast<std::size_t>(last->first - first->first) + 1;
    m_dense = span <= 64 * days.size() + 65536;
    if (m_dense) {
      m_table.assign(span, kUnlabelled);
      for (const auto& [day, group] : days)
        m_table[static_cast<std::size_t>(day - m_first)] = code(group);
    } else {
      for (const auto& [day, group] : days) m_sparse.emplace(day, code(group));
    }
  }

  GroupCode at(int day) const {
    if (m_dense) {
      const auto index = static_cast<std::size_t>(static_cast<unsigned>(day - m_first));
      return index < m_table.size() ? m_table[index] : kUnlabelled;
    }
    const auto found = m_sparse.find(day);
    return found == m_sparse.end() ? kUnlabelled : found->second;
  }

  // codes[i] = at(days[i] + offset) for every i; any day number may be given, the
  // code of a day that is none (kNoDayNumber) is left for the caller to set.
  void codesAfter(std::span<const int> days, int offset, std::span<GroupCode> codes) const {
    if (!m_dense) {
      for (std::size_t i = 0; i < days.size(); ++i) {
        codes[i] = days[i] == kNoDayNumber ? kUnlabelled : at(days[i] + offset);
      }
      return;
    }
    // Unsigned arithmetic, so that every int gives some index and the bounds test
    // rejects all that lie outside the table.
    const GroupCode* table = m_table.data();
    const std::size_t size = m_table.size();
    const unsigned base = static_cast<unsigned>(m_first) - static_cast<unsigned>(offset);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const std::size_t index = static_cast<unsigned>(days[i]) - base;
      codes[i] = index < size ? table[index] : kUnlabelled;
    }
  }

private:
  static GroupCode code(Group group) { return static_cast<GroupCode>(slot(group)); }

  bool m_dense = true;
  int m_first = 0;
  std::vector<GroupCode> m_table;
  std::unordered_map<int, GroupCode> m_sparse;
};

// For dates without a day number (keys that are not canonical, or outside the
// years the day numbers cover): the group of the labelled day that each lag
// reaches, found as the UTC calendar reads the text. Each distinct text is
// resolved once per call.
class TextDatePairing {
public:
  explicit TextDatePairing(const LabelIndex& labels)
      : m_labels(labels), m_calendar(Calendar::utc()) {}

  using Targets = std::array<GroupCode, kEvaluatedLags.size()>;

  const Targets& targets(std::string_view date) {
    const auto found = m_cache.find(date);
    if (found != m_cache.end()) return found->second;
    return m_cache.emplace(date, resolve(date)).first->second;
  }

private:
  GroupCode labelled(std::string_view day) const {
    const auto found = m_labels.groupByDate.find(day);
    if (found == m_labels.groupByDate.end()) return kUnlabelled;
    return static_cast<GroupCode>(slot(found->second));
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

// One (source, signal) key's finite values for the rank correlations: by day
// number where the date has one, by text otherwise, each with the date's text.
struct PairSeries {
  struct Entry {
    int day;
    std::string_view date;
    double value;
  };

  std::string_view sourceID;
  std::string_view signalID;
  std::vector<Entry> numbered;
  std::vector<Entry> texts;

  void add(const SignalEvidenceObservation& observation) {
    const int day = dayNumber(observation.date);
    (day == kNoDayNumber ? texts : numbered).push_back({day, observation.date, observation.value});
  }

  // Sorts both lists ascending by date and keeps the latest value of each date.
  void keepLatestPerDay() {
    keepLatest(numbered, [](const Entry& a, const Entry& b) { return a.day < b.day; });
    keepLatest(texts, [](const Entry& a, const Entry& b) { return a.date < b.date; });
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
};

// Walks the dates two ascending lists share, in order, calling `visit` with both entries.
template <class Before, class Visit>
void forEachCommon(std::span<const PairSeries::Entry> a, std::span<const PairSeries::Entry> b,
                   Before before, Visit visit) {
  std::size_t i = 0;
  std::size_t k = 0;
  while (i < a.size() && k < b.size()) {
    if (before(a[i], b[k])) {
      ++i;
    } else if (before(b[k], a[i])) {
      ++k;
    } else {
      visit(a[i++], b[k++]);
    }
  }
}

// The two keys' values on their common dates, ascending by the date's text. A
// canonical key's day numbers sort as its texts do, and a text without a day number
// is never a canonical key, so the common dates are the common day numbers and the
// common texts, merged by text.
void commonDayValues(const PairSeries& a, const PairSeries& b, std::vector<double>& first,
                     std::vector<double>& second) {
  first.clear();
  second.clear();
  const auto byDay = [](const PairSeries::Entry& x, const PairSeries::Entry& y) {
    return x.day < y.day;
  };
  const auto byText = [](const PairSeries::Entry& x, const PairSeries::Entry& y) {
    return x.date < y.date;
  };
  const auto append = [&](const PairSeries::Entry& x, const PairSeries::Entry& y) {
    first.push_back(x.value);
    second.push_back(y.value);
  };
  if (a.texts.empty() || b.texts.empty()) {
    forEachCommon(a.numbered, b.numbered, byDay, append);
    return;
  }
  std::vector<std::pair<PairSeries::Entry, PairSeries::Entry>> common;
  forEachCommon(a.numbered, b.numbered, byDay,
                [&](const auto& x, const auto& y) { common.emplace_back(x, y); });
  const auto numberedEnd = static_cast<std::ptrdiff_t>(common.size());
  forEachCommon(a.texts, b.texts, byText,
                [&](const auto& x, const auto& y) { common.emplace_back(x, y); });
  std::inplace_merge(common.begin(), common.begin() + numberedEnd, common.end(),
                     [](const auto& x, const auto& y) { return x.first.date < y.first.date; });
  for (const auto& [x, y] : common) append(x, y);
}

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
  std::array<std::vector<double>, kGroupCount + 1> bins;
  std::array<std::size_t, kGroupCount + 1> filled{};
  std::vector<GroupCode> codes;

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
      std::array<double*, kGroupCount + 1> out;
      for (std::size_t bin = 0; bin < bins.size(); ++bin) out[bin] = bins[bin].data();
      const double* values = series->values.data();
      for (std::size_t i = 0; i < n; ++i) *out[codes[i]]++ = values[i];
      for (std::size_t bin = 0; bin < bins.size(); ++bin) {
        filled[bin] = static_cast<std::size_t>(out[bin] - bins[bin].data());
      }
      const std::span<const double> reference(bins[slot(Group::reference)].data(),
                                              filled[slot(Group::reference)]);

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
            labels.daysPerGroup[slot(Group::reference)] + labels.daysPerGroup[slot(group)];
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
  // Each key's values, numbered days and texts without a day number apart.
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
      if (added) series.push_back({observation.sourceID, observation.signalID, {}, {}});
      previous = found->second;
    }
    series[previous].add(observation);
  }
  for (PairSeries& each : series) each.keepLatestPerDay();

  std::vector<SignalPairAssociation> result;
  std::vector<double> first;
  std::vector<double> second;
  // The map holds the keys ascending by source, then signal.
  for (auto i = seriesOf.begin(); i != seriesOf.end(); ++i) {
    for (auto j = std::next(i); j != seriesOf.end(); ++j) {
      commonDayValues(series[i->second], series[j->second], first, second);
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
