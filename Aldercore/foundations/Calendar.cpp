#include "Aldercore/foundations/Calendar.h"

#include "Aldercore/foundations/SystemTimeZone.h"
#include "Aldercore/json/JSONSchema.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace aldercore {
namespace {

using SystemTimeZone::ZonePtr;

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

std::string utf8(const icu::UnicodeString& text) {
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::unique_ptr<icu::GregorianCalendar> makeCalendar(const icu::TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto calendar =
      std::make_unique<icu::GregorianCalendar>(zone, icu::Locale("en_US_POSIX"), status);
  // Gregorian before 1582 too (proleptic), as the day keys and every text form are.
  calendar->setGregorianChange(kProlepticGregorianChange, status);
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
  explicit Zone(Env& env) : m_env(&env) {}

  // TZ is looked at on every call, since reading it costs nothing; the /etc/localtime
  // link, a system call away, at most once a second.
  ZonePtr get() const {
    if (m_env == nullptr) return m_zone;
    std::lock_guard lock(m_zoneMutex);
    SystemTimeZone::Source source;
    if (auto tz = m_env->variable("TZ")) {
      if (m_zone && m_source.fromEnvironment && m_source.text == *tz) return m_zone;
      source = {true, std::move(*tz)};
    } else {
      const auto now = m_env->steadyNow();
      if (m_zone && !m_source.fromEnvironment && now - m_linkReadAt < std::chrono::seconds(1)) {
        return m_zone;
      }
      source = SystemTimeZone::currentSource(*m_env);
      m_linkReadAt = now;
    }
    if (!m_zone || !(source == m_source)) {
      m_zone = SystemTimeZone::resolve(source);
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
  // The system's setting is followed when there is an Env; the zone is fixed otherwise.
  Env* m_env = nullptr;
  mutable std::mutex m_zoneMutex;
  mutable ZonePtr m_zone;
  mutable SystemTimeZone::Source m_source;
  mutable Env::SteadyTime m_linkReadAt;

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
  ZonePtr zone = SystemTimeZone::zoneNamed(identifier);
  if (!zone) return std::nullopt;
  return Calendar(std::make_shared<const Zone>(std::move(zone)));
}

Calendar Calendar::current(Env& env) {
  return Calendar(
      std::make_shared<const Zone>(SystemTimeZone::resolve(SystemTimeZone::currentSource(env))));
}

Calendar Calendar::autoupdatingCurrent(Env& env) {
  return Calendar(std::make_shared<const Zone>(env));
}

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

void JSONText<Calendar>::schema(JSONSchemaContext& context) {
  context.member("type", "string");
  context.member("description", "an IANA time zone such as Europe/Berlin");
}

}  // namespace aldercore
