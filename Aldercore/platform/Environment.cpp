#include "Aldercore/platform/Environment.h"

#include "Aldercore/platform/AppGroupDefaults.h"
#include "Aldercore/platform/InMemoryFileSystem.h"
#include "Aldercore/platform/InMemoryKeyValueStore.h"

#include <cstdio>
#include <utility>

namespace aldercore {
namespace {

void printToStandardOutput(const std::string& line) {
  std::fputs((line + '\n').c_str(), stdout);
  std::fflush(stdout);
}

// The process's centres live as long as the process; the world only points at them.
template <class Center>
std::shared_ptr<Center> unowned(Center& center) {
  return std::shared_ptr<Center>(std::shared_ptr<Center>(), &center);
}

}  // namespace

const Environment& Environment::standard() {
  static const Environment environment{
      .defaults = &AppGroupDefaults::shared,
      .fileSystem = FileSystem::standard(),
      .notificationCenter = unowned(NotificationCenter::defaultCenter()),
      .widgetCenter = unowned(WidgetCenter::shared()),
      .now = &Instant::now,
      .locations = StoreLocations::current(),
      .printLine = printToStandardOutput,
  };
  return environment;
}

Environment Environment::inMemory() {
  auto files = std::make_shared<InMemoryFileSystem>();
  files->createDirectories("/home/solvane");
  return Environment{
      .defaults = [store = std::make_shared<InMemoryKeyValueStore>()] { return store; },
      .fileSystem = std::move(files),
      .notificationCenter = std::make_shared<NotificationCenter>(),
      .widgetCenter = std::make_shared<WidgetCenter>(),
      .now = &Instant::now,
      .locations = {.home = "/home/solvane",
                    .xdgDataHome = std::nullopt,
                    .executableName = "solvane",
                    .layout = StoreLocations::Layout::xdgDataHome},
      .printLine = printToStandardOutput,
  };
}

Environment Environment::withDefaults(std::shared_ptr<KeyValueStore> store) const {
  Environment changed = *this;
  changed.defaults = [store = std::move(store)] { return store; };
  return changed;
}

}  // namespace aldercore
