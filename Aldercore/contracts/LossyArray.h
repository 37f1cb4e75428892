#pragma once

#include "Aldercore/json/JSONFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace aldercore {

// A list read leniently: in JSON a plain array whose elements that fail to decode
// are skipped, keeping the others in order (the value itself must be an array, or
// its field fails). Encoding writes every element in order and fails with the
// first element that cannot be written, so a list is never written in part. The
// coding is in LossyArrayCoding.h.
template <class T>
struct LossyArray {
  std::vector<T> elements;

  LossyArray() = default;
  explicit LossyArray(std::vector<T> values) : elements(std::move(values)) {}

  bool operator==(const LossyArray&) const = default;
};

// The coding of an optional lossy list as a record's field: written only when
// present, absent when the key is missing or null. A record header names it in
// its fields and declares `extern template struct LossyArrayField<Element>;`; the
// record's .cpp instantiates it, so callers need no more than JSONCoding.h.
template <class T>
struct LossyArrayField {
  static void encode(KeyedEncodingContainer& container, std::string_view key,
                     const std::optional<LossyArray<T>>& value);
  static std::optional<LossyArray<T>> decode(const KeyedDecodingContainer& container,
                                             std::string_view key);

  static constexpr bool required = false;
  static void schema(JSONSchemaContext& context);
  static std::string schemaText() { return "list or null (unreadable elements are skipped)"; }
};

}  // namespace aldercore
