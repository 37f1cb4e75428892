#include "Aldercore/platform/FallbackKeyValueStore.h"

#include <algorithm>
#include <utility>

namespace aldercore {

FallbackKeyValueStore::FallbackKeyValueStore(SuiteOpener openSuite,
                                             std::shared_ptr<KeyValueStore> fallback,
                                             std::chrono::milliseconds retryInterval)
    : m_openSuite(std::move(openSuite)),
      m_fallback(std::move(fallback)),
      m_retryInterval(retryInterval),
      m_nextAttempt(Clock::now() + retryInterval) {}

std::shared_ptr<KeyValueStore> FallbackKeyValueStore::suite() const {
  if (m_suite || Clock::now() < m_nextAttempt) return m_suite;
  auto opened = m_openSuite();
  if (!opened) {
    m_nextAttempt = Clock::now() + m_retryInterval;
    return nullptr;
  }
  for (const std::string& key : m_writtenHere) {
    if (auto value = m_fallback->value(key)) {
      opened->set(key, *value);
    } else {
      opened->remove(key);
    }
  }
  m_writtenHere.clear();
  m_suite = std::move(opened);
  return m_suite;
}

std::optional<KeyValueStore::Value> FallbackKeyValueStore::value(std::string_view key) const {
  std::unique_lock lock(m_mutex);
  if (const auto opened = suite()) {
    lock.unlock();
    return opened->value(key);
  }
  return m_fallback->value(key);
}

void FallbackKeyValueStore::set(std::string_view key, const Value& value) {
  std::unique_lock lock(m_mutex);
  if (const auto opened = suite()) {
    lock.unlock();
    opened->set(key, value);
    return;
  }
  m_fallback->set(key, value);
  std::erase(m_writtenHere, key);
  m_writtenHere.emplace_back(key);
}

void FallbackKeyValueStore::remove(std::string_view key) {
  std::unique_lock lock(m_mutex);
  if (const auto opened = suite()) {
    lock.unlock();
    opened->remove(key);
    return;
  }
  m_fallback->remove(key);
  std::erase(m_writtenHere, key);
  m_writtenHere.emplace_back(key);
}

}  // namespace aldercore
