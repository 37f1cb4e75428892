#include "WrenlowMac/cli/scan/TimeZoneLabel.h"

#include "Aldercore/foundations/PosixTimeZone.h"

#include <string_view>

namespace wrenlow {

TimeZoneLabel TimeZoneLabel::of(const aldercore::Calendar& calendar, const char* tzVariable) {
  const std::string identifier = calendar.timeZoneIdentifier();
  // ICU's name for a zone it could not make out reads like a zone's, but it is none.
  const bool unknown = identifier == "Etc/Unknown";
  if (!unknown && aldercore::Calendar::withTimeZone(identifier)) return {identifier, {}};
  if (tzVariable) {
    std::string_view text = tzVariable;
    if (text.starts_with(':')) text.remove_prefix(1);
    // An empty TZ is UTC by POSIX's own rule, not a mistake.
    if (text.empty()) return {"UTC", {}};
    if (aldercore::posixTimeZone(text)) return {identifier, {}};
    return {"UTC", "TZ=" + std::string(tzVariable) + " is not a known time zone"};
  }
  return {"UTC", "the system's time zone is not known"};
}

std::string TimeZoneLabel::text() const { return note.empty() ? zone : zone + " \u2014 " + note; }

}  // namespace wrenlow
