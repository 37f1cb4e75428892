#include "Aldercore/foundations/PosixTimeZone.h"

#include <unicode/simpletz.h>

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace aldercore {
namespace {

using ZonePtr = std::shared_ptr<const icu::TimeZone>;

// Reads the POSIX form of TZ, which libc understands and ICU does not: a name, the
// offset west of UTC as [+-]hh[:mm[:ss]], and optionally a summer-time name, its
// offset (one hour east of standard time unless given) and the rules
// ",start[/time],end[/time]". A rule is Mm.w.d (month, week 1 to 5 where 5 is the
// last, weekday 0 for Sunday) or Jn (day n of a year without 29 February), at a local
// time of 02:00 unless given. Without rules summer time follows the US dates
// (M3.2.0,M11.1.0), the dates of glibc's default rules. Forms ICU's rules cannot hold
// (zero-based days, times outside one day) give nothing.
class PosixZoneReader {
public:
  explicit PosixZoneReader(std::string_view text) : m_text(text) {}

  ZonePtr read() {
    if (!name()) return nullptr;
    const auto west = clockTime(24);
    if (!west) return nullptr;
    const auto identifier = icu::UnicodeString::fromUTF8(m_text);
    const int32_t rawOffset = -*west * 1000;
    if (atEnd()) return ZonePtr(new icu::SimpleTimeZone(rawOffset, identifier));

    if (!name()) return nullptr;
    int summerWest = *west - 3600;
    if (!atEnd() && peek() != ',') {
      const auto given = clockTime(24);
      if (!given) return nullptr;
      summerWest = *given;
    }
    Rule start{3, 2, UCAL_SUNDAY, kTwoOClock};
    Rule end{11, 1, UCAL_SUNDAY, kTwoOClock};
    if (!atEnd()) {
      if (!skip(',')) return nullptr;
      const auto first = rule();
      if (!first || !skip(',')) return nullptr;
      const auto second = rule();
      if (!second) return nullptr;
      start = *first;
      end = *second;
    }
    if (!atEnd()) return nullptr;
    // Summer time at the standard offset changes nothing (and ICU refuses it).
    if (summerWest == *west) return ZonePtr(new icu::SimpleTimeZone(rawOffset, identifier));
    UErrorCode status = U_ZERO_ERROR;
    ZonePtr zone(new icu::SimpleTimeZone(
        rawOffset, identifier, static_cast<int8_t>(start.month - 1),
        static_cast<int8_t>(start.dayOfWeekInMonth), static_cast<int8_t>(start.dayOfWeek),
        start.seconds * 1000, icu::SimpleTimeZone::WALL_TIME, static_cast<int8_t>(end.month - 1),
        static_cast<int8_t>(end.dayOfWeekInMonth), static_cast<int8_t>(end.dayOfWeek),
        end.seconds * 1000, icu::SimpleTimeZone::WALL_TIME, (*west - summerWest) * 1000, status));
    if (U_FAILURE(status)) return nullptr;
    return zone;
  }

private:
  // In ICU's terms: the week in the month (-1 the last) and the weekday from 1 for
  // Sunday, or the day of the month with weekday 0.
  struct Rule {
    int month;
    int dayOfWeekInMonth;
    int dayOfWeek;
    int seconds;
  };
  static constexpr int kTwoOClock = 2 * 3600;

  bool atEnd() const { return m_at == m_text.size(); }
  char peek() const { return m_text[m_at]; }
  bool skip(char expected) {
    if (atEnd() || peek() != expected) return false;
    ++m_at;
    return true;
  }

  // Three or more letters, or any text of three or more characters inside <>.
  bool name() {
    const std::size_t start = m_at;
    if (skip('<')) {
      const std::size_t close = m_text.find('>', m_at);
      if (close == std::string_view::npos || close - start < 4) return false;
      m_at = close + 1;
      return true;
    }
    while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek()))) ++m_at;
    return m_at - start >= 3;
  }

  std::optional<int> number(int maxDigits) {
    const std::size_t start = m_at;
    int value = 0;
    while (!atEnd() && m_at - start < static_cast<std::size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(peek()))) {
      value = value * 10 + (peek() - '0');
      ++m_at;
    }
    if (m_at == start) return std::nullopt;
    return value;
  }

  // [+-]hh[:mm[:ss]] in seconds, with at most `maxHours` hours.
  std::optional<int> clockTime(int maxHours) {
    int sign = 1;
    if (skip('-')) {
      sign = -1;
    } else {
      skip('+');
    }
    const auto hours = number(3);
    if (!hours || *hours > maxHours) return std::nullopt;
    int seconds = *hours * 3600;
    for (const int unit : {60, 1}) {
      if (!skip(':')) break;
      const auto part = number(2);
      if (!part || *part > 59) return std::nullopt;
      seconds += *part * unit;
    }
    return sign * seconds;
  }

  std::optional<Rule> rule() {
    Rule result{};
    if (skip('M')) {
      const auto month = number(2);
      if (!month || *month < 1 || *month > 12 || !skip('.')) return std::nullopt;
      const auto week = number(1);
      if (!week || *week < 1 || *week > 5 || !skip('.')) return std::nullopt;
      const auto weekday = number(1);
      if (!weekday || *weekday > 6) return std::nullopt;
      result = {*month, *week == 5 ? -1 : *week, *weekday + UCAL_SUNDAY, kTwoOClock};
    } else if (skip('J')) {
      const auto day = number(3);
      if (!day || *day < 1 || *day > 365) return std::nullopt;
      constexpr std::array<int, 12> kMonthLengths = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
      int month = 0;
      int dayOfMonth = *day;
      while (dayOfMonth > kMonthLengths[static_cast<std::size_t>(month)]) {
        dayOfMonth -= kMonthLengths[static_cast<std::size_t>(month)];
        ++month;
      }
      result = {month + 1, dayOfMonth, 0, kTwoOClock};
    } else {
      return std::nullopt;
    }
    if (skip('/')) {
      const auto time = clockTime(167);
      if (!time || *time < 0 || *time > 24 * 3600) return std::nullopt;
      result.seconds = *time;
    }
    return result;
  }

  std::string_view m_text;
  std::size_t m_at = 0;
};

}  // namespace

std::shared_ptr<const icu::TimeZone> posixTimeZone(std::string_view text) {
  return PosixZoneReader(text).read();
}

}  // namespace aldercore
