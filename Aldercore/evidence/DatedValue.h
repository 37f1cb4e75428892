#pragma once

#include "Aldercore/foundations/Instant.h"

#include <concepts>
#include <string_view>

namespace aldercore {

// A client record that trends can read: a readable `date` field (an Instant) and
// `value(key)`, its value for a named metric as a double. What a record answers
// for a key it does not know is its own affair.
template <class T>
concept DatedValue = requires(const T& item, std::string_view key) {
  { item.date } -> std::convertible_to<Instant>;
  { item.value(key) } -> std::convertible_to<double>;
};

}  // namespace aldercore
