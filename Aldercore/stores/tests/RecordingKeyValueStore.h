/*
 * Stands in for a real store in tests: each write or removal raises its counter first and is then
 * forwarded to the in-memory store, so calls that change nothing count too. Reads pass through
 * uncounted.
 */
#pragma once

#include "Aldercore/platform/InMemoryKeyValueStore.h"

#include <atomic>

namespace aldercore::testing {

// An in-memory store that counts the writes and removals made to it.
class RecordingKeyValueStore final : public KeyValueStore {
public:
  std::optional<Value> value(std::string_view key) const override { return m_entries.value(key); }
  void set(std::string_view key, const Value& value) override {
    ++m_writes;
    m_entries.set(key, value);
  }
  void remove(std::string_view key) override {
    ++m_removals;
    m_entries.remove(key);
  }

  int writes() const { return m_writes; }
  int removals() const { return m_removals; }

private:
  InMemoryKeyValueStore m_entries;
  std::atomic<int> m_writes{0};
  std::atomic<int> m_removals{0};
};

}  // namespace aldercore::testing
