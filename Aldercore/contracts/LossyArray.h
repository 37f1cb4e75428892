#pragma once

#include <utility>
#include <vector>

namespace aldercore {

// A list read leniently: in JSON a plain array whose elements that fail to decode
// are skipped (the value itself must be an array, or its field fails). Encoding
// writes every element in order and fails with the first element that cannot be
// written, so a list is never written in part.
template <class T>
struct LossyArray {
  std::vector<T> elements;

  LossyArray() = default;
  explicit LossyArray(std::vector<T> elements) : elements(std::move(elements)) {}

  bool operator==(const LossyArray&) const = default;
};

}  // namespace aldercore
