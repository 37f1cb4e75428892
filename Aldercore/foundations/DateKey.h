#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/FixedPatternDateFormat.h"
#include "Aldercore/foundations/Instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// Day keys: a calendar day as "yyyy-MM-dd" (zero-padded, ASCII digits, Gregorian),
// which sorts chronologically as plain text. The UTC pair names the UTC day of an
// instant; the calendar and local operations name the day in a given or the
// device's zone. The two families are not interchangeable. Safe from any thread.
namespace DateKey {

// The shared "yyyy-MM-dd" formatter in UTC with the "en_US_POSIX" locale, built once.
const FixedPatternDateFormat& utcFormatter();

// The UTC calendar day of `instant` on the proleptic Gregorian calendar; empty for an
// instant outside the years 0001 to 9999 or not finite.
std::string formatUTC(Instant instant);
// Midnight UTC of the day `text` names, accepting only a text that formatUTC gives
// back ("2024-01-15"; not " 2024-01-15", "1998-1-20", "2023-02-29", other digits).
std::optional<Instant> parseUTC(std::string_view text);

// True for "dddd-dd-dd" in ASCII digits, whether or not it names a day.
bool hasDayKeyShape(std::string_view text);
// True for a day key that names a day of the proleptic Gregorian calendar in the
// years 0001 to 9999 ("2024-02-29" but not "2023-02-29" or "2024-02-30").
bool isCalendarDay(std::string_view text);

// The day of `instant` in `calendar`'s zone, "%04d-%02d-%02d"; a component the
// calendar cannot give is written as 0.
std::string format(Instant instant, const Calendar& calendar);

// 12:00 in `calendar`'s zone of the day `text` names, accepting only canonical keys:
// exactly "dddd-dd-dd" that formats back to the same text (so 2023-02-29 and
// 2024-2-05 give nothing). Noon keeps the result inside its day when callers add
// whole days or move between nearby zones.
std::optional<Instant> stableLocalTimestamp(std::string_view text, const Calendar& calendar);

// Today in the device's current time zone.
std::string todayLocal();
// The day of `instant` in the device's current time zone.
std::string formatLocal(Instant instant);

}  // namespace DateKey
}  // namespace aldercore
