#pragma once

#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/foundations/JSONCoding.h"

#include <string>
#include <string_view>
#include <tuple>

namespace aldercore::tool {

// The argument keys `Arguments` declares, quoted and separated by commas.
template <DeclaredRecord Arguments>
std::string argumentKeys() {
  std::string keys;
  std::apply(
      [&](const auto&... field) {
        ((keys += (keys.empty() ? "\"" : ", \"") + std::string(field.key) + "\""), ...);
      },
      Arguments::codingFields);
  return keys;
}

// Reads an operation's arguments from one input document through the shared decoder:
// an object whose keys are the fields `Arguments` declares, each in its record's own
// JSON form. A key it does not declare fails, so that a misspelt optional argument is
// reported instead of being ignored.
template <DeclaredRecord Arguments>
Arguments decodeArguments(const Json& document) {
  if (!document.is_object()) {
    throw DecodingError(DecodingError::Kind::typeMismatch, "",
                        "expected an object with the keys " + argumentKeys<Arguments>());
  }
  for (const auto& item : document.items()) {
    // Not a structured binding: clang 14 cannot capture one in the lambda below.
    const std::string& key = item.key();
    const bool declared = std::apply(
        [&](const auto&... field) { return ((field.key == key) || ...); }, Arguments::codingFields);
    if (!declared) {
      throw DecodingError(DecodingError::Kind::dataCorrupted, key,
                          "not an argument here; the keys are " + argumentKeys<Arguments>());
    }
  }
  return JSONCoders::decoder().decodeJSON<Arguments>(document);
}

// A result in its record's JSON form, through the shared encoder.
template <class Result>
Json encodeResult(const Result& result) {
  return JSONCoders::encoder().encodeToJSON(result);
}

}  // namespace aldercore::tool
