#pragma once

#include "Aldercore/platform/KeyValueStore.h"

#include <functional>
#include <map>
#include <mutex>

namespace aldercore {

// A key-value store that lives as long as the object: the last fallback when no
// database can be opened, and a store for tests. Safe from any thread.
class InMemoryKeyValueStore final : public KeyValueStore {
public:
  std::optional<Value> value(std::string_view key) const override;
  void set(std::string_view key, const Value& value) override;
  void remove(std::string_view key) override;

private:
  mutable std::mutex m_mutex;
  std::map<std::string, Value, std::less<>> m_entries;
};

}  // namespace aldercore
