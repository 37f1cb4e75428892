#include "Aldercore/foundations/Calendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace aldercore {
namespace {

using ZonePtr = std::shared_ptr<const icu::TimeZone>;

// ICU's own limits for calendar arithmetic, in milliseconds since 1970. Outside
// them ICU would clamp silently in lenient mode, so such instants answer nothing.
constexpr double kMinMillis = -184303902528000000.0;
constexpr double kMaxMillis = 183882168921600000.0;

std::optional<UDate> toUDate(Instant instant) {
  const double millis = instant.unixSeconds() * 1000.0;
  if (!(millis >= kMinMillis && millis <= kMaxMillis)) return std::nullopt;
  return millis;
}

Instant fromUDate(UDate millis) { return Instant::fromUnixSeconds(millis / 1000.0); }

ZonePtr zoneFromIdentifier(std::string_view identifier) {
  ZonePtr zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
      icu::StringPiece(identifier.data(), static_cast<int32_t>(identifier.size())))));
  if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
  return zone;
}

// An ICU system zone of that name ("Europe/Berlin", "EST5EDT", "UTC"), not one of ICU's
// custom "GMT+3" forms, which read the offset the other way round from TZ.
ZonePtr systemZoneNamed(std::string_view name) {
  const auto identifier = icu::UnicodeString::fromUTF8(
      icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  icu::UnicodeString canonical;
  UBool isSystemID = false;
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone::getCanonicalID(identifier, canonical, isSystemID, status);
  if (U_FAILURE(status) || !isSystemID) return nullptr;
  return ZonePtr(icu::TimeZone::createTimeZone(identifier));
}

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
    const auto identifier = icu::UnicodeString::fromUTF8(
        icu::StringPiece(m_text.data(), static_cast<int32_t>(m_text.size())));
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

// Where the system keeps its zone: the TZ variable when set, else the target of the
// /etc/localtime link. The text is a cache key and, for the link, the zone's name.
struct SystemZoneSource {
  bool fromEnvironment = false;
  std::string text;
  bool operator==(const SystemZoneSource&) const = default;
};

SystemZoneSource localtimeLinkSource() {
  std::array<char, 512> target{};
  const ssize_t length = ::readlink("/etc/localtime", target.data(), target.size() - 1);
  return {false, length > 0 ? std::string(target.data(), static_cast<size_t>(length)) : ""};
}

SystemZoneSource currentSystemZoneSource() {
  if (const char* tz = std::getenv("TZ")) return {true, tz};
  return localtimeLinkSource();
}

// An offset or rules, and no zone name or path before the rules (which may hold "/").
bool isPosixForm(std::string_view text) {
  return text.substr(0, text.find(',')).find('/') == std::string_view::npos &&
         text.find_first_of("0123456789,") != std::string_view::npos;
}

// TZ names a zone ("Europe/Berlin", ":Asia/Tokyo", a path into the zone database) or
// gives one in the POSIX form ("CET-1CEST,M3.5.0,M10.5.0/3"). ICU reads the names
// itself, but for the POSIX form, short of a few names such as "EST5EDT", it falls back
// to /etc/localtime, so that form is read here.
ZonePtr resolveSystemZone(const SystemZoneSource& source) {
  if (!source.fromEnvironment) {
    constexpr std::string_view kMarker = "zoneinfo/";
    if (const auto at = source.text.rfind(kMarker); at != std::string::npos) {
      if (ZonePtr zone =
              zoneFromIdentifier(std::string_view(source.text).substr(at + kMarker.size())))
        return zone;
    }
  } else if (isPosixForm(source.text)) {
    std::string_view text = source.text;
    if (text.front() == ':') text.remove_prefix(1);
    if (ZonePtr zone = systemZoneNamed(text)) return zone;
    if (ZonePtr zone = PosixZoneReader(text).read()) return zone;
  }
  // ICU reads TZ itself and, failing that, the system's zone files, into buffers of
  // its own that it leaves to its callers to guard: calendars made on several threads
  // take turns here.
  static std::mutex hostZoneMutex;
  ZonePtr zone;
  {
    std::lock_guard lock(hostZoneMutex);
    zone.reset(icu::TimeZone::detectHostTimeZone());
  }
  if (!zone || *zone == icu::TimeZone::getUnknown()) {
    return ZonePtr(new icu::SimpleTimeZone(0, icu::UnicodeString(u"GMT")));
  }
  return zone;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

// Local fields from the zone's offset and the proleptic Gregorian arithmetic of
// <chrono>, which equal ICU's calendar fields from its Gregorian cutover (15 October
// 1582) up to the year 32767, and cost a tenth of a full ICU calendar computation.
// Nothing outside that span, where the ICU calendar answers instead.
std::optional<DateComponents> civilComponents(const icu::TimeZone& zone, UDate millis) {
  using namespace std::chrono;
  constexpr double kFirstGregorianMillis = -12219292800000.0 + 2 * 86400000.0;
  constexpr double kLastChronoMillis = 971890963200000.0;  // 32768-01-01, less a margin
  if (!(millis >= kFirstGregorianMillis && millis < kLastChronoMillis - 2 * 86400000.0)) {
    return std::nullopt;
  }
  int32_t rawOffset = 0;
  int32_t dstOffset = 0;
  UErrorCode status = U_ZERO_ERROR;
  zone.getOffset(millis, false, rawOffset, dstOffset, status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto localMillis = static_cast<std::int64_t>(std::floor(millis)) + rawOffset + dstOffset;
  const sys_time<milliseconds> local{milliseconds{localMillis}};
  const sys_days day = floor<days>(local);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{local - day};
  DateComponents result;
  result.year = static_cast<int>(date.year());
  result.month = static_cast<int>(static_cast<unsigned>(date.month()));
  result.day = static_cast<int>(static_cast<unsigned>(date.day()));
  result.hour = static_cast<int>(time.hours().count());
  result.minute = static_cast<int>(time.minutes().count());
  result.second = static_cast<int>(time.seconds().count());
  return result;
}

}  // namespace

// The zone behind a calendar: either fixed, or re-read from the system whenever
// the system's setting has changed since the last operation. It also keeps the one
// ICU calendar its operations use: building one costs microseconds, and ICU
// calendars are mutable, so operations take turns on it under a lock.
class Calendar::Zone {
public:
  explicit Zone(ZonePtr fixed) : m_zone(std::move(fixed)) {}
  Zone() : m_followsSystem(true) {}

  // TZ is looked at on every call, since reading it costs nothing; the /etc/localtime
  // link, a system call away, at most once a second.
  ZonePtr get() const {
    if (!m_followsSystem) return m_zone;
    std::lock_guard lock(m_zoneMutex);
    SystemZoneSource source;
    if (const char* tz = std::getenv("TZ")) {
      if (m_zone && m_source.fromEnvironment && m_source.text == tz) return m_zone;
      source = {true, tz};
    } else {
      const auto now = std::chrono::steady_clock::now();
      if (m_zone && !m_source.fromEnvironment && now - m_linkReadAt < std::chrono::seconds(1)) {
        return m_zone;
      }
      source = localtimeLinkSource();
      m_linkReadAt = now;
    }
    if (!m_zone || !(source == m_source)) {
      m_zone = resolveSystemZone(source);
      m_source = std::move(source);
    }
    return m_zone;
  }

  // Runs `body` with the calendar of the zone in force now; nothing when ICU cannot
  // build one. Every operation sets all the fields it reads, so no state carries over.
  template <class Body>
  auto withCalendar(Body&& body) const -> decltype(body(std::declval<icu::Calendar&>())) {
    const ZonePtr zone = get();
    std::lock_guard lock(m_calendarMutex);
    if (!m_calendar || m_calendarZone != zone) {
      m_calendar = makeCalendar(*zone);
      m_calendarZone = zone;
    }
    if (!m_calendar) return std::nullopt;
    return body(*m_calendar);
  }

private:
  bool m_followsSystem = false;
  mutable std::mutex m_zoneMutex;
  mutable ZonePtr m_zone;
  mutable SystemZoneSource m_source;
  mutable std::chrono::steady_clock::time_point m_linkReadAt;

  mutable std::mutex m_calendarMutex;
  mutable std::unique_ptr<icu::GregorianCalendar> m_calendar;
  mutable ZonePtr m_calendarZone;
};

Calendar::Calendar(std::shared_ptr<const Zone> zone) : m_zone(std::move(zone)) {}
Calendar::~Calendar() = default;
Calendar::Calendar(const Calendar&) = default;
Calendar& Calendar::operator=(const Calendar&) = default;
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;

Calendar Calendar::utc() { return fixedOffset(0); }

Calendar Calendar::fixedOffset(int secondsFromGMT) {
  constexpr int kEighteenHours = 18 * 3600;
  secondsFromGMT = std::clamp(secondsFromGMT, -kEighteenHours, kEighteenHours);
  std::string identifier = "GMT";
  if (secondsFromGMT != 0) {
    const int minutes = std::abs(secondsFromGMT) / 60;
    std::array<char, 16> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%c%02d%02d", secondsFromGMT < 0 ? '-' : '+',
                  minutes / 60, minutes % 60);
    identifier += buffer.data();
  }
  ZonePtr zone(
      new icu::SimpleTimeZone(secondsFromGMT * 1000, icu::UnicodeString::fromUTF8(identifier)));
  return Calendar(std::make_shared<const Zone>(std::move(zone)));
}

std::optional<Calendar> Calendar::withTimeZone(std::string_view identifier) {
  ZonePtr zone = zoneFromIdentifier(identifier);
  if (!zone) return std::nullopt;
  return Calendar(std::make_shared<const Zone>(std::move(zone)));
}

Calendar Calendar::current() {
  return Calendar(std::make_shared<const Zone>(resolveSystemZone(currentSystemZoneSource())));
}

Calendar Calendar::autoupdatingCurrent() { return Calendar(std::make_shared<const Zone>()); }

std::string Calendar::timeZoneIdentifier() const {
  icu::UnicodeString identifier;
  m_zone->get()->getID(identifier);
  return utf8(identifier);
}

std::optional<DateComponents> Calendar::components(Instant instant) const {
  const auto millis = toUDate(instant);
  if (!millis) return std::nullopt;
  if (auto fast = civilComponents(*m_zone->get(), *millis)) return fast;
  return m_zone->withCalendar([&](icu::Calendar& calendar) -> std::optional<DateComponents> {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(*millis, status);
    DateComponents result;
    result.year = calendar.get(UCAL_YEAR, status);
    result.month = calendar.get(UCAL_MONTH, status) + 1;
    result.day = calendar.get(UCAL_DATE, status);
    result.hour = calendar.get(UCAL_HOUR_OF_DAY, status);
    result.minute = calendar.get(UCAL_MINUTE, status);
    result.second = calendar.get(UCAL_SECOND, status);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
  });
}

std::optional<Instant> Calendar::date(const DateComponents& components) const {
  return m_zone->withCalendar([&](icu::Calendar& calendar) -> std::optional<Instant> {
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, components.year.value_or(1));
    calendar.set(UCAL_MONTH, components.month.value_or(1) - 1);
    calendar.set(UCAL_DATE, components.day.value_or(1));
    calendar.set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    calendar.set(UCAL_MINUTE, components.minute.value_or(0));
    calendar.set(UCAL_SECOND, components.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(millis);
  });
}

std::optional<Instant> Calendar::addingDays(int days, Instant instant) const {
  const auto millis = toUDate(instant);
  if (!millis) return std::nullopt;
  return m_zone->withCalendar([&](icu::Calendar& calendar) -> std::optional<Instant> {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(*millis, status);
    calendar.add(UCAL_DATE, days, status);
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status) || !toUDate(fromUDate(result))) return std::nullopt;
    return fromUDate(result);
  });
}

std::optional<Instant> Calendar::startOfDay(Instant instant) const {
  const auto millis = toUDate(instant);
  if (!millis) return std::nullopt;
  return m_zone->withCalendar([&](icu::Calendar& calendar) -> std::optional<Instant> {
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(*millis, status);
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(result);
  });
}

std::optional<Instant> Calendar::nextTimeZoneTransition(Instant instant) const {
  const auto millis = toUDate(instant);
  if (!millis) return std::nullopt;
  const ZonePtr current = m_zone->get();
  const auto* zone = dynamic_cast<const icu::BasicTimeZone*>(current.get());
  if (zone == nullptr) return std::nullopt;
  icu::TimeZoneTransition transition;
  // Olson zones list offset changes up to 2037 and repeat their last rule after that.
  if (!zone->getNextTransition(*millis, false, transition)) return std::nullopt;
  return fromUDate(transition.getTime());
}

}  // namespace aldercore
