#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// Named notifications from an object to the observers of that name and object,
// delivered on the posting thread before `post` returns. Safe from any thread.
class NotificationCenter {
public:
  struct Notification {
    std::string name;
    // The object that posted it, compared by address only.
    const void* object = nullptr;
  };
  using Handler = std::function<void(const Notification&)>;

  class Observation;

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // The process's center, created on first use.
  static NotificationCenter& defaultCenter();

  // Calls `handler` for every notification named `name` (of any name when nothing) posted
  // by `object` (by any object when null), as long as the returned observation lives.
  // Deliveries to one observer never overlap.
  [[nodiscard]] Observation addObserver(std::optional<std::string> name, const void* object,
                                        Handler handler);

  // Delivers to the matching observers in the order they were added. An observer added
  // or removed while a post runs may or may not receive it.
  void post(std::string_view name, const void* object);

private:
  struct Entry;
  struct State;
  std::shared_ptr<State> m_state;
};

// Keeps one observer registered. Ending it (`cancel` or destruction) waits for a delivery
// in progress on another thread, so the handler never runs after it ends; a handler may
// end its own observation. Safe to outlive the center.
class NotificationCenter::Observation {
public:
  Observation() = default;
  Observation(Observation&& other) noexcept = default;
  Observation& operator=(Observation&& other) noexcept;
  ~Observation();

  void cancel();

private:
  friend class NotificationCenter;
  Observation(std::weak_ptr<State> state, std::shared_ptr<Entry> entry)
      : m_state(std::move(state)), m_entry(std::move(entry)) {}

  std::weak_ptr<State> m_state;
  std::shared_ptr<Entry> m_entry;
};

}  // namespace aldercore
