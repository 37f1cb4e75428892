#pragma once

#include "Aldercore/foundations/Calendar.h"

#include <string>

namespace wrenlow {

// How the scan names the zone its local days are taken in. A zone the system could not
// make out is used as UTC, and named so: `zone` is "UTC" and `note` says why ("TZ=Nowhere/
// Bogus is not a known time zone"); a known zone or a POSIX rule is named as it is, with
// no note.
struct TimeZoneLabel {
  std::string zone;
  std::string note;

  // `tzVariable` is the TZ environment variable as the calendar was made under, or null
  // when it was not set.
  static TimeZoneLabel of(const aldercore::Calendar& calendar, const char* tzVariable);

  // "Europe/Berlin", or "UTC — TZ=Nowhere/Bogus is not a known time zone".
  std::string text() const;
};

}  // namespace wrenlow
