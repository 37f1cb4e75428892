#include "Aldercore/platform/AppGroupDefaults.h"

#include "Aldercore/platform/AppGroup.h"
#include "Aldercore/platform/FallbackKeyValueStore.h"
#include "Aldercore/platform/FileSystem.h"
#include "Aldercore/platform/InMemoryKeyValueStore.h"
#include "Aldercore/platform/SQLiteKeyValueStore.h"

namespace aldercore::AppGroupDefaults {
namespace {

// How often a program that fell back tries the suite again: rarely enough that a suite
// that stays unopenable costs next to nothing.
constexpr std::chrono::seconds kSuiteRetryInterval{1};

std::shared_ptr<KeyValueStore> openIn(const std::optional<std::filesystem::path>& folder) {
  if (!folder || !FileSystem::standard()->createDirectories(*folder)) return nullptr;
  return SQLiteKeyValueStore::open(*folder / kDatabaseFileName);
}

}  // namespace

std::shared_ptr<KeyValueStore> openSuite(std::string_view suiteName,
                                         const StoreLocations& locations) {
  return openIn(locations.containerDirectory(suiteName));
}

std::shared_ptr<KeyValueStore> openStandard(const StoreLocations& locations) {
  if (auto store = openIn(locations.standardDirectory())) return store;
  return std::make_shared<InMemoryKeyValueStore>();
}

std::shared_ptr<KeyValueStore> open(std::string_view suiteName, const StoreLocations& locations) {
  if (auto store = openSuite(suiteName, locations)) return store;
  auto standard = openStandard(locations);
  // Without a home or with an identifier that is not a plain name there is no suite to
  // wait for; any other cause may pass.
  if (!locations.containerDirectory(suiteName)) return standard;
  return std::make_shared<FallbackKeyValueStore>(
      [suite = std::string(suiteName), locations] { return openSuite(suite, locations); },
      std::move(standard), kSuiteRetryInterval);
}

std::shared_ptr<KeyValueStore> shared() {
  static const std::shared_ptr<KeyValueStore> store = open(AppGroup::identifier());
  return store;
}

}  // namespace aldercore::AppGroupDefaults
