#include "Aldercore/foundations/ISO8601.h"

#include "Aldercore/foundations/FixedPatternDateFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace aldercore::ISO8601 {
namespace {

const FixedPatternDateFormat& writer() {
  static const FixedPatternDateFormat format(u"yyyy-MM-dd'T'HH:mm:ss'Z'", "GMT");
  return format;
}

const FixedPatternDateFormat& wholeSecondsReader() {
  static const FixedPatternDateFormat format(u"yyyy-MM-dd'T'HH:mm:ssXXX", "GMT");
  return format;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The fixed part "yyyy-MM-ddTHH:mm:ss" with every digit in place, which ICU's
// parser alone would not insist on (it takes "2026-3-1" too).
bool hasDateTimeShape(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? !isDigit(text[i]) : text[i] != kShape[i]) return false;
  }
  return true;
}

// "Z" or "+HH:MM" / "-HH:MM" after the seconds (and the fraction, if any).
bool hasZoneShape(std::string_view zone) {
  if (zone == "Z") return true;
  return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && isDigit(zone[1]) &&
         isDigit(zone[2]) && zone[3] == ':' && isDigit(zone[4]) && isDigit(zone[5]);
}

}  // namespace

std::optional<std::string> format(Instant instant) {
  const double seconds = instant.secondsSinceReferenceDate;
  // 0001-01-01 and 10000-01-01 relative to the reference date.
  constexpr double kEarliest = -63113904000.0;
  constexpr double kLatest = 252423993600.0;
  if (!std::isfinite(seconds) || seconds < kEarliest || seconds >= kLatest) return std::nullopt;
  return writer().format(Instant::fromSecondsSinceReferenceDate(std::floor(seconds)));
}

std::optional<Instant> parse(std::string_view text) {
  if (!hasDateTimeShape(text) || !hasZoneShape(text.substr(19))) return std::nullopt;
  return wholeSecondsReader().parse(text);
}

std::optional<Instant> parseWithFractionalSeconds(std::string_view text) {
  if (!hasDateTimeShape(text) || text.size() < 21 || text[19] != '.') return std::nullopt;
  std::size_t end = 20;
  while (end < text.size() && isDigit(text[end])) ++end;
  if (end == 20 || !hasZoneShape(text.substr(end))) return std::nullopt;
  // ICU would read the fraction as milliseconds only, so it is read here with all
  // its digits (from_chars, because the process locale may use a decimal comma).
  const std::string fraction = "0." + std::string(text.substr(20, end - 20));
  double fractionSeconds = 0.0;
  std::from_chars(fraction.data(), fraction.data() + fraction.size(), fractionSeconds);
  std::string wholeSeconds(text.substr(0, 19));
  wholeSeconds += text.substr(end);
  const auto whole = wholeSecondsReader().parse(wholeSeconds);
  if (!whole) return std::nullopt;
  return whole->addingSeconds(fractionSeconds);
}

std::optional<Instant> parseInstant(std::string_view text) {
  if (auto withFraction = parseWithFractionalSeconds(text)) return withFraction;
  return parse(text);
}

}  // namespace aldercore::ISO8601
