#include "WrenlowMac/core/BackgroundTask.h"

#include <cerrno>
#include <thread>

#if defined(__APPLE__)
#include <pthread.h>
#include <pthread/qos.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace wrenlow::BackgroundTask {
namespace {

// The one place where task priorities meet the operating system.
//   macOS: the quality-of-service classes of the same names (QOS_CLASS_UTILITY and
//     QOS_CLASS_USER_INITIATED).
//   Linux: the nice value of the new thread, raised above the starter's: +10 for
//     utility, +0 for user-initiated. A thread may always lower its own priority but
//     needs privileges to raise it, so the offsets never go below the starter's value.
//   Elsewhere: the thread keeps the starter's priority.
// Failing to apply a priority is harmless and is ignored: the work still runs.
void applyPriority(TaskPriority priority) {
#if defined(__APPLE__)
  const qos_class_t qos =
      priority == TaskPriority::utility ? QOS_CLASS_UTILITY : QOS_CLASS_USER_INITIATED;
  pthread_set_qos_class_self_np(qos, 0);
#elif defined(__linux__)
  const int niceIncrement = priority == TaskPriority::utility ? 10 : 0;
  if (niceIncrement == 0) return;
  // On Linux the nice value belongs to the thread, addressed by its kernel id.
  const auto threadID = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, threadID);
  if (current == -1 && errno != 0) return;
  ::setpriority(PRIO_PROCESS, threadID, current + niceIncrement);
#else
  (void)priority;
#endif
}

}  // namespace

void startDetached(TaskPriority priority, std::function<void()> work) {
  std::thread([priority, work = std::move(work)] {
    applyPriority(priority);
    work();
  }).detach();
}

}  // namespace wrenlow::BackgroundTask
