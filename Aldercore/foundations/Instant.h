#pragma once

#include "Aldercore/json/JSONFields.h"

#include <chrono>
#include <compare>
#include <string>
#include <string_view>

namespace aldercore {

// A point in time with sub-second precision, held as seconds since the reference
// date 2001-01-01 00:00:00 UTC in a double: the platform's own form, so it
// round-trips exactly through records that store that number.
struct Instant {
  // Seconds from 1970-01-01 to 2001-01-01 (UTC).
  static constexpr double kReferenceDateUnixSeconds = 978307200.0;

  double secondsSinceReferenceDate = 0.0;

  static constexpr Instant fromSecondsSinceReferenceDate(double seconds) { return {seconds}; }
  static constexpr Instant fromUnixSeconds(double seconds) {
    return {seconds - kReferenceDateUnixSeconds};
  }
  static Instant fromSystemClock(std::chrono::system_clock::time_point time);
  static Instant now();

  constexpr double unixSeconds() const {
    return secondsSinceReferenceDate + kReferenceDateUnixSeconds;
  }
  // Rounds to the clock's resolution; instants beyond its range are clamped.
  std::chrono::system_clock::time_point toSystemClock() const;

  constexpr Instant addingSeconds(double seconds) const {
    return {secondsSinceReferenceDate + seconds};
  }
  // Seconds from `other` to this instant (negative when this one is earlier).
  constexpr double secondsSince(Instant other) const {
    return secondsSinceReferenceDate - other.secondsSinceReferenceDate;
  }

  constexpr auto operator<=>(const Instant&) const = default;
};

// In JSON, as the coder's date strategy says: seconds since the reference date, or
// ISO 8601 text ("2026-03-01T08:15:00Z").
template <>
struct JSONCoding<Instant> {
  static void write(Instant value, JSONTextWriter& writer, const JSONEncoder& encoder,
                    const CodingPath& path);
  static Instant decode(const JSONValue& value, const JSONDecoder& decoder, const CodingPath& path);
  // As the shared coders write it: ISO 8601 text.
  static void schema(JSONSchemaContext& context);
  static std::string schemaText();
};

// Writes the members of an instant's schema, for every schema that holds one. The
// pattern is the form the decoder reads, since a validator need not check formats:
// whole seconds or a fraction, then "Z" or an offset.
void writeInstantTextSchema(JSONSchemaContext& context);

}  // namespace aldercore
