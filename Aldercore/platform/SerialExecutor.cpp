#include "Aldercore/platform/SerialExecutor.h"

namespace aldercore {

SerialExecutor::~SerialExecutor() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void SerialExecutor::enqueue(std::function<void()> item) {
  {
    const std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(item));
    if (!m_thread.joinable()) m_thread = std::thread([this] { drain(); });
  }
  m_wake.notify_one();
}

void SerialExecutor::drain() {
  std::unique_lock lock(m_mutex);
  while (true) {
    m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return;  // stopping, and nothing left to run
    std::function<void()> item = std::move(m_queue.front());
    m_queue.pop_front();
    lock.unlock();
    // A packaged task keeps its work's exception for the future, so nothing escapes here.
    item();
    lock.lock();
  }
}

}  // namespace aldercore
