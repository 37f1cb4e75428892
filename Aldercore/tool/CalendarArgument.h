#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/JSONCoding.h"

#include <optional>
#include <string_view>

namespace aldercore::tool {

// A calendar argument travels as the IANA name of its time zone ("Europe/Berlin");
// a name the time-zone database does not know fails at its key. Coding types for
// declared fields (see JSONFields.h), required and optional.
struct CalendarCoding {
  static void encode(KeyedEncodingContainer& container, std::string_view key,
                     const Calendar& calendar);
  static Calendar decode(const KeyedDecodingContainer& container, std::string_view key);
};

struct OptionalCalendarCoding {
  static void encode(KeyedEncodingContainer& container, std::string_view key,
                     const std::optional<Calendar>& calendar);
  static std::optional<Calendar> decode(const KeyedDecodingContainer& container,
                                        std::string_view key);
};

}  // namespace aldercore::tool
