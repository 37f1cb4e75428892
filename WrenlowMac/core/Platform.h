#pragma once

#include "WrenlowMac/core/TaskPriority.h"

#include <cstdint>

struct stat;

namespace wrenlow {

// The systems the app tells apart. On macOS the Messages database is read with the Full
// Disk Access permission, granted in System Settings; on every other system it needs only
// a file the user may read, and the texts speak of "this computer" rather than of a Mac.
enum class Platform { macOS, otherSystem };

// The system this program is built for. The app's core and window test this and the
// constant below rather than the compiler's system macros; only code that needs a system's
// own headers checks those: Platform.cpp here and the window's X server probe.
inline constexpr Platform kThisPlatform =
#if defined(__APPLE__)
    Platform::macOS;
#else
    Platform::otherSystem;
#endif

// True where the window opens on an X11 or Wayland display, which the program looks for
// before Qt would abort without one: everywhere but macOS and Windows.
inline constexpr bool kOpensOnXOrWayland =
#if defined(__APPLE__) || defined(_WIN32)
    false;
#else
    true;
#endif

// Schedules the calling thread as `priority` asks. macOS: the quality-of-service class of
// the same name. Linux: the thread's nice value raised by 10 for utility and kept for
// user-initiated (a thread may lower its own priority but needs privileges to raise it).
// Elsewhere nothing changes. A priority that cannot be applied is ignored: the work runs.
void applyThreadPriority(TaskPriority priority);

// When a file's contents and its status last changed, in nanoseconds since 1970, from what
// stat() gave (the fields are named differently on macOS).
struct FileChangeTimes {
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
};
FileChangeTimes fileChangeTimes(const struct stat& status);

}  // namespace wrenlow
