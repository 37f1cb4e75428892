#pragma once

#include <unicode/timezone.h>

#include <memory>
#include <string_view>

namespace aldercore {

// The zone a POSIX TZ value describes ("CET-1CEST,M3.5.0,M10.5.0/3", "IST-5:30",
// "<+0330>-3:30"), which libc reads and ICU does not, as an ICU zone with the same
// offsets and rules; nothing for text of another form or rules ICU cannot hold.
std::shared_ptr<const icu::TimeZone> posixTimeZone(std::string_view text);

}  // namespace aldercore
