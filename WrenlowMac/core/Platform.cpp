/*
 * Hides two system differences behind plain functions: scheduling the calling thread and reading
 * change times from stat(). The branch is chosen at compile time, and a priority the system
 * refuses is dropped without an error.
 */
#include "WrenlowMac/core/Platform.h"

#include <cerrno>
#include <sys/stat.h>

#if defined(__APPLE__)
#include <pthread.h>
#include <pthread/qos.h>
#elif defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace wrenlow {
namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

// Widens before multiplying, so a 32-bit time_t cannot overflow: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNanosecondsPerSecond + time.tv_nsec;
}

}  // namespace

void applyThreadPriority(TaskPriority priority) {
#if defined(__APPLE__)
  const qos_class_t qos =
      priority == TaskPriority::utility ? QOS_CLASS_UTILITY : QOS_CLASS_USER_INITIATED;
  pthread_set_qos_class_self_np(qos, 0);
#elif defined(__linux__)
  // Relative to the current value, so a thread at 3 moves to 13; Linux caps the result at 19.
  const int niceIncrement = priority == TaskPriority::utility ? 10 : 0;
  if (niceIncrement == 0) return;
  // On Linux the nice value belongs to the thread, addressed by its kernel id.
  const auto threadID = static_cast<id_t>(::syscall(SYS_gettid));
  // -1 is also a valid nice value, so only -1 together with a freshly set errno means failure.
  errno = 0;
  const int current = ::getpriority(PRIO_PROCESS, threadID);
  if (current == -1 && errno != 0) return;
  ::setpriority(PRIO_PROCESS, threadID, current + niceIncrement);
#else
  (void)priority;
#endif
}

FileChangeTimes fileChangeTimes(const struct stat& status) {
#if defined(__APPLE__)
  return {nanoseconds(status.st_mtimespec), nanoseconds(status.st_ctimespec)};
#else
  return {nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
#endif
}

}  // namespace wrenlow
