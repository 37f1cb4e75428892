#pragma once

#include "WrenlowMac/core/Executor.h"

#include <QObject>

#include <functional>

namespace wrenlow {

// Runs work on the Qt GUI thread, queued through its event loop in the order it was
// given. `execute` may be called from any thread and always returns before the work
// runs. Work still queued when the executor is destroyed is dropped, never run, on
// whichever thread the last owner lets go of it. Construct it after the application
// object.
class QtMainThreadExecutor final : public Executor {
public:
  QtMainThreadExecutor();
  ~QtMainThreadExecutor() override;
  QtMainThreadExecutor(const QtMainThreadExecutor&) = delete;
  QtMainThreadExecutor& operator=(const QtMainThreadExecutor&) = delete;

  void execute(std::function<void()> work) override;

private:
  // The queued calls are delivered to this object, which lives on the GUI thread.
  QObject* m_context;
};

}  // namespace wrenlow
