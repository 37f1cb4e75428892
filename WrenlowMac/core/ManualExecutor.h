#pragma once

#include "WrenlowMac/core/Executor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace wrenlow {

// An executor whose queue is drained by hand by the thread that owns it: a command-line
// program's main loop, or a test that decides when the "main thread" runs. Queuing is
// safe from any thread; draining belongs to the owning thread.
class ManualExecutor final : public Executor {
public:
  void execute(std::function<void()> work) override;

  // Runs the work queued so far, and work that it queues in turn, until the queue is
  // empty. Returns how many items ran.
  int runPending();

  // Runs queued work, waiting for more, until `done()` holds. Returns false when `timeout`
  // passed first.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
  bool runOne(std::unique_lock<std::mutex>& lock);

  std::mutex m_mutex;
  std::condition_variable m_queued;
  std::deque<std::function<void()>> m_queue;
};

}  // namespace wrenlow
