#include "Aldercore/tool/JSONWriter.h"

#include <charconv>
#include <string_view>

namespace aldercore::tool {
namespace {

using Json = nlohmann::ordered_json;

template <class Number>
void appendNumber(Number value, std::string& out) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void appendDouble(double value, std::string& out) {
  // std::to_chars without a format is the shortest text that reads back exactly,
  // unlike the JSON library's printer, which sometimes writes a 17th digit.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void appendString(const std::string& text, std::string& out) {
  // Most strings (keys, states, day keys) need no escaping; the JSON library
  // escapes the others and replaces what is not UTF-8.
  for (const char byte : text) {
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code >= 0x80 || byte == '"' || byte == '\\') {
      out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
  }
  out += '"';
  out += text;
  out += '"';
}

}  // namespace

void appendJSON(const Json& value, std::string& out) {
  switch (value.type()) {
    case Json::value_t::null:
      out += "null";
      return;
    case Json::value_t::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      appendNumber(value.get<std::int64_t>(), out);
      return;
    case Json::value_t::number_unsigned:
      appendNumber(value.get<std::uint64_t>(), out);
      return;
    case Json::value_t::number_float:
      appendDouble(value.get<double>(), out);
      return;
    case Json::value_t::string:
      appendString(value.get_ref<const std::string&>(), out);
      return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ',';
        first = false;
        appendJSON(element, out);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, element] : value.items()) {
        if (!first) out += ',';
        first = false;
        appendString(key, out);
        out += ':';
        appendJSON(element, out);
      }
      out += '}';
      return;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
      // Neither comes out of our encoders or the parser; write what the library writes.
      out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
  }
}

}  // namespace aldercore::tool
