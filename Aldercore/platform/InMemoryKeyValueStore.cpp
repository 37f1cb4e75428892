/*
 * Serves each call from one ordered map under one mutex, so a value is copied in or out before
 * another thread can change it.
 */
#include "Aldercore/platform/InMemoryKeyValueStore.h"

namespace aldercore {

std::optional<KeyValueStore::Value> InMemoryKeyValueStore::value(std::string_view key) const {
  const std::lock_guard lock(m_mutex);
  const auto found = m_entries.find(key);
  if (found == m_entries.end()) return std::nullopt;
  return found->second;
}

void InMemoryKeyValueStore::set(std::string_view key, const Value& value) {
  const std::lock_guard lock(m_mutex);
  m_entries.insert_or_assign(std::string(key), value);
}

void InMemoryKeyValueStore::remove(std::string_view key) {
  const std::lock_guard lock(m_mutex);
  // Erased through the iterator, so an absent key changes nothing.
  if (const auto found = m_entries.find(key); found != m_entries.end()) m_entries.erase(found);
}

}  // namespace aldercore
