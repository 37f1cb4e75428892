#include "WrenlowMac/core/ManualExecutor.h"

#include <utility>

namespace wrenlow {

void ManualExecutor::execute(std::function<void()> work) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
  }
  m_queued.notify_all();
}

bool ManualExecutor::runOne(std::unique_lock<std::mutex>& lock) {
  if (m_queue.empty()) return false;
  std::function<void()> work = std::move(m_queue.front());
  m_queue.pop_front();
  lock.unlock();
  work();
  lock.lock();
  return true;
}

int ManualExecutor::runPending() {
  std::unique_lock lock(m_mutex);
  int count = 0;
  while (runOne(lock)) ++count;
  return count;
}

bool ManualExecutor::runUntil(const std::function<bool()>& done,
                              std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(m_mutex);
  while (true) {
    while (runOne(lock)) {
    }
    lock.unlock();
    if (done()) return true;
    lock.lock();
    // Background threads settle results by queuing work here, so waiting for the queue
    // is waiting for progress.
    if (!m_queued.wait_until(lock, deadline, [&] { return !m_queue.empty(); })) {
      lock.unlock();
      return done();
    }
  }
}

}  // namespace wrenlow
