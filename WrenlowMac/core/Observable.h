#pragma once

#include "WrenlowMac/core/Subscription.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace wrenlow {

// A value whose observers are told about every real change: `set` with a value equal
// (by ==) to the stored one notifies no one. Observers run synchronously inside `set`,
// after the new value is stored, in the order they subscribed. Not thread-safe: an
// observable belongs to one thread (the coordinator's main thread).
template <class T>
class Observable {
public:
  using Observer = std::function<void(const T&)>;

  explicit Observable(T initial) : m_value(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  const T& get() const { return m_value; }

  // Returns whether the value changed (and observers were told).
  bool set(T value) {
    if (value == m_value) return false;
    m_value = std::move(value);
    // Observers may subscribe or unsubscribe while being told; only those still
    // registered when their turn comes are called.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_observers->size());
    for (const auto& entry : *m_observers) ids.push_back(entry.first);
    for (const std::uint64_t id : ids) {
      const auto found = m_observers->find(id);
      if (found == m_observers->end()) continue;
      const Observer observer = found->second;  // the observer may cancel itself
      observer(m_value);
    }
    return true;
  }

  Subscription subscribe(Observer observer) {
    const std::uint64_t id = m_nextID++;
    m_observers->emplace(id, std::move(observer));
    return Subscription([weak = std::weak_ptr<Observers>(m_observers), id] {
      if (const auto observers = weak.lock()) observers->erase(id);
    });
  }

private:
  using Observers = std::map<std::uint64_t, Observer>;

  T m_value;
  std::shared_ptr<Observers> m_observers = std::make_shared<Observers>();
  std::uint64_t m_nextID = 0;
};

}  // namespace wrenlow
