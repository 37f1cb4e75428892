#include "Aldercore/stores/SnapshotStore.h"

#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/platform/AppGroup.h"
#include "Aldercore/platform/AppGroupDefaults.h"

namespace aldercore {

const std::string& SnapshotStore::appGroupId() { return AppGroup::identifier(); }

SnapshotStore& SnapshotStore::shared() {
  static SnapshotStore store;
  return store;
}

SnapshotStore::SnapshotStore(std::shared_ptr<KeyValueStore> defaults, std::function<Instant()> now)
    : m_defaults(defaults ? std::move(defaults) : AppGroupDefaults::shared()),
      m_now(std::move(now)) {}

std::optional<DashboardSnapshot> SnapshotStore::latest() const {
  const auto stored = m_defaults->data(key);
  if (!stored) return std::nullopt;
  try {
    return JSONCoders::decoder().decode<DashboardSnapshot>(
        std::string_view(reinterpret_cast<const char*>(stored->data()), stored->size()));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

void SnapshotStore::setLatest(const std::optional<DashboardSnapshot>& snapshot) {
  if (!snapshot) {
    clear();
    return;
  }
  Data encoded;
  try {
    encoded = dataFromText(JSONCoders::encoder().encode(*snapshot));
  } catch (const EncodingError&) {
    // Better no snapshot than an older one presented as the latest.
    clear();
    return;
  }
  m_defaults->set(key, std::move(encoded));
  m_defaults->set(updatedAtKey, m_now());
}

std::optional<Instant> SnapshotStore::latestUpdatedAt() const {
  return m_defaults->date(updatedAtKey);
}

void SnapshotStore::clear() {
  m_defaults->remove(key);
  m_defaults->remove(updatedAtKey);
}

}  // namespace aldercore
