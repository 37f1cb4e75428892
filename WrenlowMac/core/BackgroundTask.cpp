#include "WrenlowMac/core/BackgroundTask.h"

#include "WrenlowMac/core/Platform.h"

#include <thread>

namespace wrenlow::BackgroundTask {

void startDetached(TaskPriority priority, std::function<void()> work) {
  std::thread([priority, work = std::move(work)] {
    applyThreadPriority(priority);
    work();
  }).detach();
}

}  // namespace wrenlow::BackgroundTask
