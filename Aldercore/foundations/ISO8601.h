#pragma once

#include "Aldercore/foundations/Instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// Internet date-time text (ISO 8601 / RFC 3339) on ICU. Safe from any thread.
namespace ISO8601 {

// "2026-03-01T08:15:00Z": UTC, fractional seconds dropped (rounded toward the past).
// Nothing for an instant outside the years 0001 to 9999 or not finite.
std::optional<std::string> format(Instant instant);

// Whole seconds with "Z" or a numeric offset ("+02:00"); nothing for any other form.
std::optional<Instant> parse(std::string_view text);

// As `parse`, with a fraction of one or more digits after the seconds.
std::optional<Instant> parseWithFractionalSeconds(std::string_view text);

// Tries the form with fractional seconds first, then the one without.
std::optional<Instant> parseInstant(std::string_view text);

}  // namespace ISO8601
}  // namespace aldercore
