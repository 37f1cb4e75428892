#pragma once

#include "Aldercore/foundations/Instant.h"
#include "Aldercore/platform/FileSystem.h"
#include "Aldercore/platform/KeyValueStore.h"
#include "Aldercore/platform/NotificationCenter.h"
#include "Aldercore/platform/StoreLocations.h"
#include "Aldercore/platform/WidgetCenter.h"

#include <functional>
#include <memory>
#include <string>

namespace aldercore {

// The outside world as the stores see it, in one object: the app group's defaults, the
// files, the notification and widget centres, the clock and the store locations. A
// program's stores use `standard()`; a test builds one in memory, or replaces a part.
// Copies share the parts. Every part is safe from any thread.
//
// Every seam of the platform reports errors one way: what is not there or not had is an
// empty result (nothing, null or false: a missing file, an absent key, a location the
// system cannot name, a lock not had in time, a folder that cannot be made), and a read or
// write of a file that fails throws std::system_error naming the operation and the path.
// The key-value stores and the centres have no failure to report: they never throw.
struct Environment {
  // The app group's key-value store, opened when a store first asks for it, so that a
  // program that only logs opens no database. Every call gives the same store.
  std::function<std::shared_ptr<KeyValueStore>()> defaults;
  std::shared_ptr<FileSystem> fileSystem;
  std::shared_ptr<NotificationCenter> notificationCenter;
  std::shared_ptr<WidgetCenter> widgetCenter;
  std::function<Instant()> now;
  StoreLocations locations;
  // Where the evaluation log's diagnostic line goes.
  std::function<void(const std::string&)> printLine;

  // This process's world: AppGroupDefaults::shared(), the operating system's files, the
  // default centres, the system clock, this process's locations (read once, at the first
  // use) and standard output.
  static const Environment& standard();

  // A world of its own in memory: an empty key-value store, an InMemoryFileSystem with a
  // home folder "/home/solvane", centres of its own, the system clock and standard output.
  static Environment inMemory();

  // The same world with `store` as the app group's defaults.
  Environment withDefaults(std::shared_ptr<KeyValueStore> store) const;
};

}  // namespace aldercore
