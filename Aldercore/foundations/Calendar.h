#pragma once

#include "Aldercore/foundations/DateComponents.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/json/JSONFields.h"
#include "Aldercore/platform/Env.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// The Julian-to-Gregorian change every ICU calendar of the library is given, in
// milliseconds since 1970: before the first instant ICU handles, so that the
// Gregorian rules apply to every year (proleptic), as in the day keys' arithmetic.
inline constexpr double kProlepticGregorianChange = -184303902528000000.0;

// A Gregorian calendar in one time zone (on ICU). Every operation answers
// nothing, instead of failing, when ICU cannot represent the instant or the
// components. Copies are cheap and share the zone and one ICU calendar; all
// operations are const and safe to call from several threads at once (copies
// used on different threads take turns on that calendar).
class Calendar {
public:
  // Fixed at zero seconds from GMT.
  static Calendar utc();
  // Fixed offset from GMT, in seconds (east positive); offsets beyond 18 hours either
  // way, which no zone has, are taken as 18 hours.
  static Calendar fixedOffset(int secondsFromGMT);
  // An Olson identifier such as "Europe/Berlin"; nothing when ICU does not know it.
  static std::optional<Calendar> withTimeZone(std::string_view identifier);
  // The system time zone as it is now (the TZ environment variable, else /etc/localtime).
  static Calendar current(Env& env = Env::standard());
  // Follows the system time zone (`env`, which must outlive the calendar): every
  // operation uses the zone in force when it runs
  // (a change of TZ at once, a change of /etc/localtime within a second).
  static Calendar autoupdatingCurrent(Env& env = Env::standard());

  // The identifier of the zone in use now, for example "Europe/Berlin" or "GMT+02:00".
  std::string timeZoneIdentifier() const;

  // Year, month, day, hour, minute and second of `instant` in this calendar's zone.
  std::optional<DateComponents> components(Instant instant) const;
  // The first instant with these components (absent fields take their lowest value;
  // out-of-range fields roll over, as 2023-02-30 becomes 2 March).
  std::optional<Instant> date(const DateComponents& components) const;
  // `days` calendar days after `instant` at the same clock time: a daylight-saving
  // change in between does not shift the clock time.
  std::optional<Instant> addingDays(int days, Instant instant) const;
  // The first instant of the calendar day that holds `instant`.
  std::optional<Instant> startOfDay(Instant instant) const;
  // The first instant after `instant` at which the zone's offset from GMT changes
  // (daylight saving or a new standard offset); nothing when no change follows.
  std::optional<Instant> nextTimeZoneTransition(Instant instant) const;

  ~Calendar();
  Calendar(const Calendar&);
  Calendar& operator=(const Calendar&);
  Calendar(Calendar&&) noexcept;
  Calendar& operator=(Calendar&&) noexcept;

private:
  class Zone;
  explicit Calendar(std::shared_ptr<const Zone> zone);

  std::shared_ptr<const Zone> m_zone;
};

// A calendar travels in JSON as the IANA name of its time zone ("Europe/Berlin").
template <>
struct JSONText<Calendar> {
  static constexpr std::string_view typeName = "Calendar";
  static constexpr std::string_view expected = "an IANA time zone such as \"Europe/Berlin\"";
  static std::string format(const Calendar& calendar) { return calendar.timeZoneIdentifier(); }
  static std::optional<Calendar> parse(std::string_view text) {
    return Calendar::withTimeZone(text);
  }
  static void schema(JSONSchemaContext& context);
  static std::string schemaText() { return "IANA time zone such as \"Europe/Berlin\""; }
};

}  // namespace aldercore
