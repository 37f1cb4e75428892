#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace aldercore {

// Runs work one item at a time, in the order it was submitted, on a thread of its own
// (started with the first item). `submit` is safe from any thread and returns at once
// with a future of the work's result or exception. Destruction finishes the work already
// submitted. Work must not wait for work submitted after it to the same executor.
class SerialExecutor {
public:
  SerialExecutor() = default;
  ~SerialExecutor();
  SerialExecutor(const SerialExecutor&) = delete;
  SerialExecutor& operator=(const SerialExecutor&) = delete;

  template <class Work>
  std::future<std::invoke_result_t<Work>> submit(Work&& work) {
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Work>(work));
    std::future<Result> result = task->get_future();
    enqueue([task] { (*task)(); });
    return result;
  }

private:
  void enqueue(std::function<void()> item);
  void drain();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_queue;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace aldercore
