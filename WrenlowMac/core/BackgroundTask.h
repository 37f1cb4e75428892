#pragma once

#include "WrenlowMac/core/Future.h"
#include "WrenlowMac/core/TaskPriority.h"

#include <exception>
#include <functional>
#include <utility>

namespace wrenlow::BackgroundTask {

// Runs `work` on a new detached thread scheduled at `priority`; the thread shares nothing
// with its starter but what `work` holds. Throws std::system_error when no thread can be
// started.
void startDetached(TaskPriority priority, std::function<void()> work);

// Runs `work` as startDetached does and delivers its result (or the exception it threw)
// through the returned future. When no thread can be started, the future holds that error.
template <class T>
Future<T> run(TaskPriority priority, std::function<T()> work) {
  Promise<T> promise;
  try {
    startDetached(priority, [promise, work = std::move(work)]() mutable {
      try {
        if constexpr (std::is_void_v<T>) {
          work();
          promise.setValue();
        } else {
          promise.setValue(work());
        }
      } catch (...) {
        promise.setException(std::current_exception());
      }
    });
  } catch (...) {
    promise.setException(std::current_exception());
  }
  return promise.future();
}

}  // namespace wrenlow::BackgroundTask
