#pragma once

#include "Aldercore/platform/FileSystem.h"

#include <memory>

namespace aldercore {

// Files and folders that live in memory as long as the object, with the operating
// system's rules (a file needs its folder, a folder is not a file), for tests and for a
// world of its own (Environment::inMemory). A replacement is whole at once, so none ever
// leaves a temporary behind. Locks exclude each other as the system's do, within this
// object. Safe from any thread.
class InMemoryFileSystem final : public FileSystem {
public:
  InMemoryFileSystem();
  ~InMemoryFileSystem() override;

  std::optional<std::string> readFile(const std::filesystem::path& path) override;
  void replaceFile(const std::filesystem::path& path, std::string_view contents) override;
  void removeLeftoverTemporaries(const std::filesystem::path& path) override;
  std::unique_ptr<Lock> lockFile(const std::filesystem::path& path,
                                 std::chrono::milliseconds timeout) override;
  bool removeFile(const std::filesystem::path& path) override;
  bool createDirectories(const std::filesystem::path& path) override;

private:
  struct State;
  // Shared with the locks handed out, which may outlive this object.
  std::shared_ptr<State> m_state;
};

}  // namespace aldercore
