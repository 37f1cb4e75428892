#pragma once

#include <functional>
#include <utility>

namespace wrenlow {

// Keeps one observer registered: destroying or cancelling the handle unregisters it.
// A default-constructed handle holds nothing. Outliving the observed object is safe.
class [[nodiscard]] Subscription {
public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  ~Subscription() { cancel(); }

  Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      m_cancel = std::exchange(other.m_cancel, {});
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  // Unregisters the observer now; later calls do nothing.
  void cancel() {
    if (auto cancel = std::exchange(m_cancel, {})) cancel();
  }

private:
  std::function<void()> m_cancel;
};

}  // namespace wrenlow
