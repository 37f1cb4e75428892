#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace aldercore {

// The file operations the stores make, behind one interface so that tests can make them
// fail. Failures throw std::system_error, whose text names the operation and the path.
class FileSystem {
public:
  // Held until destroyed; see `lockFile`.
  class Lock {
  public:
    virtual ~Lock() = default;
  };

  virtual ~FileSystem() = default;

  // The operating system's files. Stateless and safe from any thread.
  static std::shared_ptr<FileSystem> standard();

  // The whole content of the file; nothing when no file exists at `path`. Any other
  // failure (no permission, an I/O error, a folder at `path`) throws.
  virtual std::optional<std::string> readFile(const std::filesystem::path& path) = 0;

  // Replaces the file whole: writes a temporary file (mode 0600) in the same folder,
  // syncs it to disk, renames it over `path` and syncs the folder, so that a crash at any
  // moment leaves the old content or the new one, never a mix. On failure the old file
  // is as it was and the temporary file is gone.
  virtual void replaceFile(const std::filesystem::path& path, std::string_view contents) = 0;

  // Removes the temporary files of `replaceFile(path, …)` that a process killed in the
  // middle of one left beside `path`, and nothing else. Call it only while no replacement
  // of `path` can be running (holding `lockFile` of a file every writer locks).
  virtual void removeLeftoverTemporaries(const std::filesystem::path& path) = 0;

  // An exclusive advisory lock on the file at `path`, created (mode 0600, empty) when
  // missing, held until the returned object is destroyed. Every other lock of the file,
  // in any process or in this one, waits for it; the system drops it when the process
  // dies. Waits up to `timeout`; nothing when the lock is not had by then or the file
  // cannot be made.
  virtual std::unique_ptr<Lock> lockFile(const std::filesystem::path& path,
                                         std::chrono::milliseconds timeout) = 0;

  // False when there was no file or it could not be removed.
  virtual bool removeFile(const std::filesystem::path& path) = 0;

  // Creates the folder and any missing parents with mode 0700 (folders that exist keep
  // their mode); true when a folder is there afterwards.
  virtual bool createDirectories(const std::filesystem::path& path) = 0;
};

}  // namespace aldercore
