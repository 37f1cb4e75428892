#include "Aldercore/foundations/DateKey.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace aldercore::DateKey {
namespace {

constexpr std::u16string_view kPattern = u"yyyy-MM-dd";

// A decimal integer with an optional leading sign, and nothing else.
std::optional<int> parseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> splitAtHyphens(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t hyphen = text.find('-', start);
    if (hyphen == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, hyphen - start));
    start = hyphen + 1;
  }
}

std::string keyOf(const DateComponents& components) {
  std::array<char, 48> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d", components.year.value_or(0),
                components.month.value_or(0), components.day.value_or(0));
  return buffer.data();
}

}  // namespace

const FixedPatternDateFormat& utcFormatter() {
  static const FixedPatternDateFormat formatter(kPattern, "GMT");
  return formatter;
}

// Day keys in UTC are plain arithmetic on the proleptic Gregorian calendar (<chrono>),
// so that every day of the years 0001 to 9999 reads and writes the same way.
std::string formatUTC(Instant instant) {
  using namespace std::chrono;
  // 0001-01-01 and 10000-01-01 in seconds since 1970.
  constexpr double kEarliest = -62135596800.0;
  constexpr double kLatest = 253402300800.0;
  const double seconds = instant.unixSeconds();
  if (!std::isfinite(seconds) || seconds < kEarliest || seconds >= kLatest) return "";
  const auto day = sys_days{days{static_cast<int>(std::floor(seconds / 86400.0))}};
  const year_month_day date{day};
  DateComponents components;
  components.year = static_cast<int>(date.year());
  components.month = static_cast<int>(static_cast<unsigned>(date.month()));
  components.day = static_cast<int>(static_cast<unsigned>(date.day()));
  return keyOf(components);
}

std::optional<Instant> parseUTC(std::string_view text) {
  using namespace std::chrono;
  if (!isCalendarDay(text)) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return value;
  };
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  const auto days = sys_days{date}.time_since_epoch().count();
  return Instant::fromUnixSeconds(static_cast<double>(days) * 86400.0);
}

bool hasDayKeyShape(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != '-') return false;
  }
  return true;
}

bool isCalendarDay(std::string_view text) {
  using namespace std::chrono;
  if (!hasDayKeyShape(text)) return false;
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + count, value);
    return value;
  };
  const int yearNumber = number(0, 4);
  const year_month_day date{year{yearNumber}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  return yearNumber >= 1 && date.ok();
}

std::string format(Instant instant, const Calendar& calendar) {
  return keyOf(calendar.components(instant).value_or(DateComponents{}));
}

std::optional<Instant> stableLocalTimestamp(std::string_view text, const Calendar& calendar) {
  const auto pieces = splitAtHyphens(text);
  if (pieces.size() != 3 || pieces[0].size() != 4 || pieces[1].size() != 2 ||
      pieces[2].size() != 2) {
    return std::nullopt;
  }
  const auto year = parseInteger(pieces[0]);
  const auto month = parseInteger(pieces[1]);
  const auto day = parseInteger(pieces[2]);
  if (!year || !month || !day) return std::nullopt;

  DateComponents components;
  components.year = *year;
  components.month = *month;
  components.day = *day;
  components.hour = 12;
  const auto instant = calendar.date(components);
  if (!instant || format(*instant, calendar) != text) return std::nullopt;
  return instant;
}

std::string todayLocal() { return formatLocal(Instant::now()); }

// The device's zone as the calendar reads it: a formatter made from the zone's
// identifier would misread TZ values that name no zone ("JST-9", a file path).
std::string formatLocal(Instant instant) {
  const auto components = Calendar::current().components(instant);
  return components ? keyOf(*components) : "";
}

}  // namespace aldercore::DateKey
