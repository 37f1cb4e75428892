/*
 * Writes a calendar as the identifier of its time zone and builds it back from that name. Both
 * decoders pass the name to calendarNamed, so an unknown zone fails alike for required and
 * optional fields, with the key's path in the error.
 */
#include "Aldercore/tool/CalendarArgument.h"

#include <string>

namespace aldercore::tool {
namespace {

Calendar calendarNamed(const KeyedDecodingContainer& container, std::string_view key,
                       const std::string& name) {
  if (auto calendar = Calendar::withTimeZone(name)) return *calendar;
  throw DecodingError(
      DecodingError::Kind::dataCorrupted, container.path().renderWithKey(key),
      "expected an IANA time zone such as \"Europe/Berlin\" but found \"" + name + "\"");
}

}  // namespace

void CalendarCoding::encode(KeyedEncodingContainer& container, std::string_view key,
                            const Calendar& calendar) {
  container.encode(key, calendar.timeZoneIdentifier());
}

Calendar CalendarCoding::decode(const KeyedDecodingContainer& container, std::string_view key) {
  return calendarNamed(container, key, container.decode<std::string>(key));
}

void OptionalCalendarCoding::encode(KeyedEncodingContainer& container, std::string_view key,
                                    const std::optional<Calendar>& calendar) {
  // Without a calendar no key is written at all, not even a null.
  if (calendar) container.encode(key, calendar->timeZoneIdentifier());
}

std::optional<Calendar> OptionalCalendarCoding::decode(const KeyedDecodingContainer& container,
                                                       std::string_view key) {
  const auto name = container.decodeIfPresent<std::string>(key);
  // This tests for a missing name, not an empty one: an empty string still goes to calendarNamed.
  if (!name) return std::nullopt;
  return calendarNamed(container, key, *name);
}

}  // namespace aldercore::tool
