#include "Aldercore/stores/AppGroupDefaults.h"

#include "Aldercore/stores/AppGroup.h"
#include "Aldercore/stores/FileSystem.h"
#include "Aldercore/stores/InMemoryKeyValueStore.h"
#include "Aldercore/stores/SQLiteKeyValueStore.h"

namespace aldercore::AppGroupDefaults {
namespace {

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
  return openStandard(locations);
}

std::shared_ptr<KeyValueStore> shared() {
  static const std::shared_ptr<KeyValueStore> store = open(AppGroup::identifier());
  return store;
}

}  // namespace aldercore::AppGroupDefaults
