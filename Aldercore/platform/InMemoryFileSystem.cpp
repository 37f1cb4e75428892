/*
 * Keeps files as strings in a map and folders in a set, both keyed by lexically normalized path,
 * in one shared state behind one mutex. Operations that touch the state hold the mutex, normalize
 * the path and answer from these containers. A file lock is a path in a third set; the object
 * handed out erases that path when destroyed and wakes the waiters.
 */
#include "Aldercore/platform/InMemoryFileSystem.h"

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace aldercore {
namespace {

[[noreturn]] void throwError(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

struct InMemoryFileSystem::State {
  std::mutex mutex;
  std::condition_variable unlocked;
  std::map<std::filesystem::path, std::string> files;
  // The root is always there.
  std::set<std::filesystem::path> folders{"/"};
  std::set<std::filesystem::path> locked;

  static std::filesystem::path normal(const std::filesystem::path& path) {
    return path.lexically_normal();
  }
  // A bare name such as "a.txt" has an empty parent, which counts as the root, so it needs no
  // folder made first.
  bool hasFolder(const std::filesystem::path& folder) const {
    return folders.contains(folder.empty() ? "/" : folder);
  }
};

namespace {

class MemoryLock final : public FileSystem::Lock {
public:
  explicit MemoryLock(std::function<void()> release) : m_release(std::move(release)) {}
  ~MemoryLock() override { m_release(); }
  // A copy would run the release twice, and the second run could free a lock someone else has
  // taken since.
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

private:
  std::function<void()> m_release;
};

}  // namespace

InMemoryFileSystem::InMemoryFileSystem() : m_state(std::make_shared<State>()) {}

InMemoryFileSystem::~InMemoryFileSystem() = default;

std::optional<std::string> InMemoryFileSystem::readFile(const std::filesystem::path& path) {
  const std::lock_guard lock(m_state->mutex);
  const auto key = State::normal(path);
  if (m_state->folders.contains(key)) throwError(EISDIR, "cannot read " + path.string());
  const auto found = m_state->files.find(key);
  if (found == m_state->files.end()) return std::nullopt;
  return found->second;
}

void InMemoryFileSystem::replaceFile(const std::filesystem::path& path, std::string_view contents) {
  const std::lock_guard lock(m_state->mutex);
  const auto key = State::normal(path);
  if (!m_state->hasFolder(key.parent_path())) throwError(ENOENT, "cannot write " + path.string());
  if (m_state->folders.contains(key)) throwError(EISDIR, "cannot write " + path.string());
  m_state->files.insert_or_assign(key, std::string(contents));
}

void InMemoryFileSystem::removeLeftoverTemporaries(const std::filesystem::path&) {}

std::unique_ptr<FileSystem::Lock> InMemoryFileSystem::lockFile(const std::filesystem::path& path,
                                                               std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_state->mutex);
  const auto key = State::normal(path);
  if (!m_state->hasFolder(key.parent_path()) || m_state->folders.contains(key)) return nullptr;
  // Locking creates a missing file empty and leaves an existing one as it is. The file stays after
  // a timeout or a release.
  m_state->files.try_emplace(key);
  // The wait lets go of the mutex, so a holder can release meanwhile. The condition is tested
  // before waiting, so a zero timeout still succeeds on a free path.
  if (!m_state->unlocked.wait_for(lock, timeout, [&] { return !m_state->locked.contains(key); })) {
    return nullptr;
  }
  m_state->locked.insert(key);
  // The release captures the state rather than `this`, so it still works once the file system is
  // gone.
  const std::shared_ptr<State> state = m_state;
  return std::make_unique<MemoryLock>([state, key] {
    {
      const std::lock_guard released(state->mutex);
      state->locked.erase(key);
    }
    // Waiters for all paths share this condition variable, so waking just one could pick a waiter
    // for another path.
    state->unlocked.notify_all();
  });
}

bool InMemoryFileSystem::removeFile(const std::filesystem::path& path) {
  const std::lock_guard lock(m_state->mutex);
  return m_state->files.erase(State::normal(path)) == 1;
}

bool InMemoryFileSystem::createDirectories(const std::filesystem::path& path) {
  const std::lock_guard lock(m_state->mutex);
  std::filesystem::path partial;
  for (const auto& component : State::normal(path)) {
    partial /= component;
    // For "/a/b" the loop adds "/", "/a" and "/a/b". A file in the way stops it, and the folders
    // added before it remain.
    if (m_state->files.contains(partial)) return false;
    m_state->folders.insert(partial);
  }
  return true;
}

}  // namespace aldercore
