#pragma once

namespace wrenlow {

// How urgent a piece of background work is. `utility` is work the user is not watching
// (the access probe); `userInitiated` is work the user asked for and waits on (a scan).
// BackgroundTask gives its threads the priority through applyThreadPriority (Platform.h).
enum class TaskPriority { utility, userInitiated };

}  // namespace wrenlow
