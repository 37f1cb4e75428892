#pragma once

#include "WrenlowMac/core/Executor.h"

#include <QObject>

#include <functional>

namespace wrenlow {

// Runs work on the Qt GUI thread, queued through its event loop in the order it was
// given. `execute` may be called from any thread and always returns before the work
// runs; work still queued when the executor is destroyed is dropped, never run.
// Construct it on the GUI thread, after the application object.
class QtMainThreadExecutor final : public Executor {
public:
  QtMainThreadExecutor();
  ~QtMainThreadExecutor() override;

  void execute(std::function<void()> work) override;

private:
  // The queued calls are delivered to this object, so they die with it.
  QObject m_context;
};

}  // namespace wrenlow
