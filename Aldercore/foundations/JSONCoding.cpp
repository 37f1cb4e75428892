#include "Aldercore/foundations/JSONCoding.h"

#include "Aldercore/foundations/ISO8601.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <optional>
#include <string>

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

std::string serialize(const Json& document) { return document.dump(); }

void requireFinite(double value, const CodingPath& path) {
  if (!std::isfinite(value)) {
    throw EncodingError(path.render(), "JSON has no form for the number " + std::to_string(value));
  }
}

void requireUTF8(std::string_view text, const CodingPath& path) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    if (bytes[i] < 0x80) {  // ASCII, most text: no need to decode
      ++i;
      continue;
    }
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
    // Texts of an exact whole value arrive as integers, the smallest integer with or
    // without a fraction among them; a float of exactly -2^63 is what the texts just
    // below the range round to, so the range is open at both ends.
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

namespace {

// The exact value of a JSON number text when it is a whole number that 64 bits hold
// (a magnitude up to 2^64 - 1, or up to 2^63 when negative); nothing for any other
// text, a negative zero included.
struct WholeNumber {
  bool negative = false;
  std::uint64_t magnitude = 0;
};

std::optional<WholeNumber> wholeNumber(std::string_view text) {
  std::size_t at = 0;
  const auto digitAt = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;

  // The significant digits (whole part, then fraction) and the power of ten they carry.
  std::string digits;
  std::int64_t scale = 0;
  if (!digitAt(at)) return std::nullopt;
  while (digitAt(at)) digits += text[at++];
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digitAt(at)) return std::nullopt;
    while (digitAt(at)) {
      digits += text[at++];
      --scale;
    }
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at++] == '-';
    }
    if (!digitAt(at)) return std::nullopt;
    // Beyond this no whole number of 64 bits can come out; the cap keeps the sum in range.
    constexpr std::int64_t kExponentCap = 1'000'000'000;
    std::int64_t exponent = 0;
    while (digitAt(at)) exponent = std::min(exponent * 10 + (text[at++] - '0'), kExponentCap);
    scale += negativeExponent ? -exponent : exponent;
  }
  if (at != text.size()) return std::nullopt;

  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    // Zero; a negative zero is no integer.
    if (negative) return std::nullopt;
    return WholeNumber{false, 0};
  }
  std::size_t last = digits.find_last_not_of('0');
  scale += static_cast<std::int64_t>(digits.size() - 1 - last);
  if (scale < 0) return std::nullopt;

  std::uint64_t magnitude = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
        __builtin_add_overflow(magnitude, static_cast<unsigned>(digits[i] - '0'), &magnitude)) {
      return std::nullopt;
    }
  }
  for (std::int64_t i = 0; i < scale; ++i) {
    if (__builtin_mul_overflow(magnitude, 10u, &magnitude)) return std::nullopt;
  }
  if (negative && magnitude > (std::uint64_t{1} << 63)) return std::nullopt;
  return WholeNumber{negative, magnitude};
}

// Builds the document as nlohmann does, except that a number written with a fraction
// or an exponent whose exact value is whole becomes an integer: read as a double it
// may round (-9223372036854775808.0 and -9223372036854775809 both give -2^63), and
// only the text tells the two apart.
class ExactNumberDocumentBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
  using json_sax_dom_parser::json_sax_dom_parser;

  bool number_float(double value, const std::string& text) {
    // A text of whole value always reads as a whole double, so others need no look.
    if (std::trunc(value) == value) {
      if (const auto whole = wholeNumber(text)) {
        if (!whole->negative) return number_unsigned(whole->magnitude);
        // Two's complement: the negation of a magnitude up to 2^63 fits.
        return number_integer(static_cast<std::int64_t>(0 - whole->magnitude));
      }
    }
    return json_sax_dom_parser::number_float(value, text);
  }
};

}  // namespace


Json JSONDecoder::parseDocument(std::string_view text) {
  Json document;
  ExactNumberDocumentBuilder builder(document, /*allow_exceptions=*/false);
  if (!Json::sax_parse(text, &builder)) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "the text is not valid JSON");
  }
  return document;
}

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

void JSONCoding<Instant>::write(Instant value, JSONTextWriter& writer, const JSONEncoder& encoder,
                               const CodingPath& path) {
  switch (encoder.dateStrategy()) {
    case DateCodingStrategy::secondsSinceReferenceDate:
      json_detail::requireFinite(value.secondsSinceReferenceDate, path);
      writer.writeDouble(value.secondsSinceReferenceDate);
      return;
    case DateCodingStrategy::iso8601:
      if (auto text = ISO8601::format(value)) {
        writer.writeString(*text);
        return;
      }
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
