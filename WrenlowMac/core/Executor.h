#pragma once

#include <functional>

namespace wrenlow {

// Runs queued work items one at a time, in the order they were queued, on the thread it
// stands for (the app's main thread, or a thread that drains it by hand). `execute` may be
// called from any thread and never runs the work before it returns.
class Executor {
public:
  virtual ~Executor() = default;

  virtual void execute(std::function<void()> work) = 0;
};

}  // namespace wrenlow
