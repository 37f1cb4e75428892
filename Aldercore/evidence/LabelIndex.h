#pragma once

#include "Aldercore/evidence/SignalEvidenceLabel.h"
#include "Aldercore/foundations/BipolarState.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

// The labels of a signal evidence analysis indexed for pairing: each labelled
// day's group by its day-key text and, for canonical keys, by day number. Used by
// SignalEvidenceAnalyzer alone; everything here is pure and callable from any thread.
namespace aldercore {

// The day number of a date that has none.
inline constexpr int kNoDayNumber = std::numeric_limits<int>::min();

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
  // Years 1583 to 9999 are some 3 million days either side of 1970: they fit an int.
  return static_cast<int>(std::chrono::sys_days(date).time_since_epoch().count());
}

// The groups a labelled day falls into: the euthymic reference or one comparison.
enum class EvidenceGroup { reference, elevated, depressed, mixed, psychosis };
inline constexpr std::size_t kEvidenceGroupCount = 5;

constexpr std::size_t slot(EvidenceGroup group) { return static_cast<std::size_t>(group); }

std::optional<EvidenceGroup> evidenceGroupOf(BipolarState state);

// Labelled days by day key (the later label of a day wins; unknown labels dropped),
// and how many labelled days each group holds.
struct LabelIndex {
  std::unordered_map<std::string_view, EvidenceGroup> groupByDate;
  std::array<int, kEvidenceGroupCount> daysPerGroup{};
};

LabelIndex indexLabels(std::span<const SignalEvidenceLabel> labels);

// A labelled day's group as a small code, kUnlabelled for a day without a label.
using EvidenceGroupCode = std::uint8_t;
inline constexpr EvidenceGroupCode kUnlabelled = kEvidenceGroupCount;

// The labels that carry a day number, by day number. A table with one entry per
// day from the first labelled day to the last, unless the labels are so sparse
// over their span that the table would take more than 64 bytes a label beyond a
// floor of 64 KiB (labels some 180 years apart); then a hash map.
class LabelledDays {
public:
  explicit LabelledDays(const LabelIndex& labels);

  EvidenceGroupCode at(int day) const {
    if (m_dense) {
      const auto index = static_cast<std::size_t>(static_cast<unsigned>(day - m_first));
      return index < m_table.size() ? m_table[index] : kUnlabelled;
    }
    const auto found = m_sparse.find(day);
    return found == m_sparse.end() ? kUnlabelled : found->second;
  }

  // codes[i] = at(days[i] + offset) for every i; any day number may be given, the
  // code of a day that is none (kNoDayNumber) is left for the caller to set.
  void codesAfter(std::span<const int> days, int offset, std::span<EvidenceGroupCode> codes) const {
    if (!m_dense) {
      for (std::size_t i = 0; i < days.size(); ++i) {
        codes[i] = days[i] == kNoDayNumber ? kUnlabelled : at(days[i] + offset);
      }
      return;
    }
    // Unsigned arithmetic, so that every int gives some index and the bounds test
    // rejects all that lie outside the table.
    const EvidenceGroupCode* table = m_table.data();
    const std::size_t size = m_table.size();
    const unsigned base = static_cast<unsigned>(m_first) - static_cast<unsigned>(offset);
    for (std::size_t i = 0; i < days.size(); ++i) {
      const std::size_t index = static_cast<unsigned>(days[i]) - base;
      codes[i] = index < size ? table[index] : kUnlabelled;
    }
  }

private:
  static EvidenceGroupCode code(EvidenceGroup group) {
    return static_cast<EvidenceGroupCode>(slot(group));
  }

  bool m_dense = true;
  int m_first = 0;
  std::vector<EvidenceGroupCode> m_table;
  std::unordered_map<int, EvidenceGroupCode> m_sparse;
};

}  // namespace aldercore
