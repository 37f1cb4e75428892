/*
 * Narrows the variant lookup that a subclass implements: each typed accessor calls `value` once
 * and keeps the result only if it holds the requested type.
 */
#include "Aldercore/platform/KeyValueStore.h"

#include <utility>

namespace aldercore {
namespace {

template <class T>
std::optional<T> valueOfType(std::optional<KeyValueStore::Value> value) {
  if (!value) return std::nullopt;
  // A type mismatch gives null here, where std::get would throw.
  if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
  return std::nullopt;
}

}  // namespace

std::optional<Data> KeyValueStore::data(std::string_view key) const {
  return valueOfType<Data>(value(key));
}

std::optional<std::string> KeyValueStore::string(std::string_view key) const {
  return valueOfType<std::string>(value(key));
}

std::optional<Instant> KeyValueStore::date(std::string_view key) const {
  return valueOfType<Instant>(value(key));
}

}  // namespace aldercore
