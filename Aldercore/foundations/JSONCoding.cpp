#include "Aldercore/foundations/JSONCoding.h"

#include "Aldercore/foundations/ISO8601.h"

#include <unicode/utf8.h>

namespace aldercore {
namespace json_detail {
namespace {

std::string typeName(const Json& value) {
  if (value.is_boolean()) return "a boolean";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "null";
}

// 2^63 as a double: the first value above the signed 64-bit range.
constexpr double kTwoToThe63 = 9223372036854775808.0;

}  // namespace

void throwTypeMismatch(const Json& value, const CodingPath& path, std::string_view expected) {
  throw DecodingError(DecodingError::Kind::typeMismatch, path.render(),
                      "expected " + std::string(expected) + " but found " + typeName(value));
}

void throwDataCorrupted(const CodingPath& path, const std::string& detail) {
  throw DecodingError(DecodingError::Kind::dataCorrupted, path.render(), detail);
}

void requireFinite(double value, const CodingPath& path) {
  if (!std::isfinite(value)) {
    throw EncodingError(path.render(), "JSON has no form for the number " + std::to_string(value));
  }
}

void requireUTF8(std::string_view text, const CodingPath& path) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    const std::int64_t start = i;
    UChar32 character = 0;
    U8_NEXT(bytes, i, length, character);
    if (character < 0) {
      throw EncodingError(path.render(), "the text is not UTF-8 at byte " + std::to_string(start));
    }
  }
}

std::int64_t integerValue(const Json& value, const CodingPath& path, std::int64_t minimum,
                          std::int64_t maximum) {
  const auto outOfRange = [&](const std::string& shown) {
    throwDataCorrupted(path, "the number " + shown + " does not fit the integer field");
  };
  if (value.is_number_integer() && !value.is_number_unsigned()) {
    const auto number = value.get<std::int64_t>();
    if (number < minimum || number > maximum) outOfRange(std::to_string(number));
    return number;
  }
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(maximum)) outOfRange(std::to_string(number));
    return static_cast<std::int64_t>(number);
  }
  if (value.is_number_float()) {
    // The smallest integer itself arrives as an integer; a float of exactly -2^63 is
    // what the texts just below the range round to, so the range is open at both ends.
    const double number = value.get<double>();
    if (!(std::trunc(number) == number && number > -kTwoToThe63 && number < kTwoToThe63)) {
      outOfRange(value.dump());
    }
    const auto integral = static_cast<std::int64_t>(number);
    if (integral < minimum || integral > maximum) outOfRange(value.dump());
    return integral;
  }
  throwTypeMismatch(value, path, "an integer");
}

std::uint64_t unsignedValue(const Json& value, const CodingPath& path, std::uint64_t maximum) {
  const auto outOfRange = [&] {
    throwDataCorrupted(path, "the number " + value.dump() + " does not fit the integer field");
  };
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > maximum) outOfRange();
    return number;
  }
  if (value.is_number_integer()) outOfRange();  // negative
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!(std::trunc(number) == number && number >= 0.0 && number < 2.0 * kTwoToThe63)) {
      outOfRange();
    }
    const auto integral = static_cast<std::uint64_t>(number);
    if (integral > maximum) outOfRange();
    return integral;
  }
  throwTypeMismatch(value, path, "an integer");
}

}  // namespace json_detail

Json JSONCoding<Instant>::encode(Instant value, const JSONEncoder& encoder,
                                 const CodingPath& path) {
  switch (encoder.dateStrategy()) {
    case DateCodingStrategy::secondsSinceReferenceDate:
      json_detail::requireFinite(value.secondsSinceReferenceDate, path);
      return value.secondsSinceReferenceDate;
    case DateCodingStrategy::iso8601:
      if (auto text = ISO8601::format(value)) return *text;
      throw EncodingError(path.render(), "the instant has no ISO 8601 form");
  }
  throw EncodingError(path.render(), "unknown date strategy");
}

Instant JSONCoding<Instant>::decode(const Json& value, const JSONDecoder& decoder,
                                    const CodingPath& path) {
  switch (decoder.dateStrategy()) {
    case DateCodingStrategy::secondsSinceReferenceDate:
      if (!value.is_number()) json_detail::throwTypeMismatch(value, path, "a number");
      return Instant::fromSecondsSinceReferenceDate(value.get<double>());
    case DateCodingStrategy::iso8601: {
      if (!value.is_string()) json_detail::throwTypeMismatch(value, path, "a string");
      const auto& text = value.get_ref<const std::string&>();
      if (auto instant = ISO8601::parse(text)) return *instant;
      json_detail::throwDataCorrupted(path, "expected an ISO 8601 date but found \"" + text + "\"");
    }
  }
  json_detail::throwDataCorrupted(path, "unknown date strategy");
}

}  // namespace aldercore
