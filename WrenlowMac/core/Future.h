#pragma once

#include "WrenlowMac/core/Executor.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace wrenlow {

template <class T>
class Future;
template <class T>
class Promise;

namespace detail {

// What a Future<void> holds when it succeeds.
struct Done {};

template <class T>
using StoredValue = std::conditional_t<std::is_void_v<T>, Done, T>;

template <class T>
struct FutureState {
  std::mutex mutex;
  std::condition_variable ready;
  // Empty while pending; then the value or the exception the work failed with.
  std::variant<std::monostate, StoredValue<T>, std::exception_ptr> outcome;
  // Pending continuations hold no reference to this state, so an unsettled future that
  // everyone dropped is freed.
  std::vector<std::pair<std::shared_ptr<Executor>, std::function<void(Future<T>)>>> continuations;
};

}  // namespace detail

// The eventual result of work done elsewhere: a value, or the exception the work failed
// with. Copies share one result. A caller can block on it (`wait`, `get`) or attach a
// continuation that runs on an executor once the result is there, which is how the main
// thread waits without blocking. Safe to use from several threads.
template <class T>
class Future {
public:
  using Value = detail::StoredValue<T>;

  // A future that already holds `value` (for Future<void>, call with no argument).
  template <class... Args>
  static Future ready(Args&&... value) {
    Promise<T> promise;
    promise.setValue(std::forward<Args>(value)...);
    return promise.future();
  }
  static Future failed(std::exception_ptr error) {
    Promise<T> promise;
    promise.setException(std::move(error));
    return promise.future();
  }

  bool isReady() const {
    std::lock_guard lock(m_state->mutex);
    return !std::holds_alternative<std::monostate>(m_state->outcome);
  }

  // Blocks the calling thread until the result is there. Never call it on the thread of
  // an executor that has to run for the result to arrive.
  void wait() const {
    std::unique_lock lock(m_state->mutex);
    m_state->ready.wait(lock,
                        [&] { return !std::holds_alternative<std::monostate>(m_state->outcome); });
  }

  // As `wait`, giving up after `timeout`; returns whether the result is there.
  template <class Rep, class Period>
  bool waitFor(std::chrono::duration<Rep, Period> timeout) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->ready.wait_for(
        lock, timeout, [&] { return !std::holds_alternative<std::monostate>(m_state->outcome); });
  }

  // Waits, then returns a copy of the value or rethrows the work's exception.
  T get() const {
    wait();
    std::lock_guard lock(m_state->mutex);
    if (const auto* error = std::get_if<std::exception_ptr>(&m_state->outcome)) {
      std::rethrow_exception(*error);
    }
    if constexpr (!std::is_void_v<T>) return std::get<Value>(m_state->outcome);
  }

  // Queues `continuation(result)` on `executor` once the result is there (at once if it
  // already is); `result` is this future, ready, so `get()` does not block in it.
  void then(std::shared_ptr<Executor> executor, std::function<void(Future)> continuation) const {
    {
      std::lock_guard lock(m_state->mutex);
      if (std::holds_alternative<std::monostate>(m_state->outcome)) {
        m_state->continuations.emplace_back(std::move(executor), std::move(continuation));
        return;
      }
    }
    executor->execute(
        [self = *this, continuation = std::move(continuation)] { continuation(self); });
  }

private:
  friend class Promise<T>;
  explicit Future(std::shared_ptr<detail::FutureState<T>> state) : m_state(std::move(state)) {}

  std::shared_ptr<detail::FutureState<T>> m_state;
};

// The producing side of a Future. Copies share one result; the first `setValue` or
// `setException` settles it and later ones are ignored (they return false).
template <class T>
class Promise {
public:
  Promise() : m_state(std::make_shared<detail::FutureState<T>>()) {}

  Future<T> future() const { return Future<T>(m_state); }

  template <class... Args>
  bool setValue(Args&&... value) {
    return settle(detail::StoredValue<T>{std::forward<Args>(value)...});
  }
  bool setException(std::exception_ptr error) { return settle(std::move(error)); }

private:
  template <class Outcome>
  bool settle(Outcome&& outcome) {
    decltype(m_state->continuations) continuations;
    {
      std::lock_guard lock(m_state->mutex);
      if (!std::holds_alternative<std::monostate>(m_state->outcome)) return false;
      m_state->outcome = std::forward<Outcome>(outcome);
      continuations.swap(m_state->continuations);
    }
    m_state->ready.notify_all();
    for (auto& [executor, continuation] : continuations) {
      executor->execute(
          [self = future(), continuation = std::move(continuation)] { continuation(self); });
    }
    return true;
  }

  std::shared_ptr<detail::FutureState<T>> m_state;
};

}  // namespace wrenlow
