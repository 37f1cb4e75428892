/*
 * Delivers notifications through a shared list of entries, one per observer. Posting copies the
 * matching entries under the center's mutex, then runs each handler under that entry's own
 * delivery mutex. Cancelling unlists the entry, then marks it inactive under the same delivery
 * mutex, so it waits for a handler running on another thread.
 */
#include "Aldercore/platform/NotificationCenter.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace aldercore {

struct NotificationCenter::Entry {
  std::optional<std::string> name;
  const void* object = nullptr;
  Handler handler;
  // Held while the handler runs; recursive so that a handler can end its own observation.
  std::recursive_mutex delivery;
  // Guarded by `delivery`, not by the center's mutex.
  bool active = true;
};

struct NotificationCenter::State {
  std::mutex mutex;
  std::vector<std::shared_ptr<Entry>> entries;
};

NotificationCenter::NotificationCenter() : m_state(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::Observation NotificationCenter::addObserver(std::optional<std::string> name,
                                                                const void* object,
                                                                Handler handler) {
  auto entry = std::make_shared<Entry>();
  entry->name = std::move(name);
  entry->object = object;
  entry->handler = std::move(handler);
  {
    const std::lock_guard lock(m_state->mutex);
    m_state->entries.push_back(entry);
  }
  return Observation(m_state, std::move(entry));
}

void NotificationCenter::post(std::string_view name, const void* object) {
  std::vector<std::shared_ptr<Entry>> receivers;
  {
    const std::lock_guard lock(m_state->mutex);
    for (const auto& entry : m_state->entries) {
      // An unset name or object in the entry matches anything. A post with a null object reaches
      // only entries without an object.
      if ((!entry->name || *entry->name == name) && (!entry->object || entry->object == object)) {
        receivers.push_back(entry);
      }
    }
  }
  // Handlers run outside the center's lock, so they may post or observe themselves.
  const Notification notification{std::string(name), object};
  for (const auto& entry : receivers) {
    const std::lock_guard delivery(entry->delivery);
    // Checked again because the observation may have ended since the copy, for instance in an
    // earlier handler of this loop.
    if (entry->active) entry->handler(notification);
  }
}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(
    Observation&& other) noexcept {
  if (this != &other) {
    // The old observation ends first; otherwise its entry would stay listed with nothing left to
    // cancel it.
    cancel();
    m_state = std::move(other.m_state);
    m_entry = std::move(other.m_entry);
  }
  return *this;
}

NotificationCenter::Observation::~Observation() { cancel(); }

void NotificationCenter::Observation::cancel() {
  if (!m_entry) return;
  if (const auto state = m_state.lock()) {
    const std::lock_guard lock(state->mutex);
    std::erase(state->entries, m_entry);
  }
  {
    // Taken only after the center's mutex is released: a running handler holds this one and may
    // need the center's to post or observe, so holding both could deadlock.
    const std::lock_guard delivery(m_entry->delivery);
    m_entry->active = false;
  }
  m_entry.reset();
  m_state.reset();
}

}  // namespace aldercore
