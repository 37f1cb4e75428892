/*
 * Hands calls on to the standard file system, except that a nonzero error number set by a test
 * makes reads or replacements throw before the real file is touched. The error stays in force
 * until the test sets it back to 0.
 */
#pragma once

#include "Aldercore/platform/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <system_error>

namespace aldercore::testing {

// The real files, with reads or replacements made to fail on demand with an errno.
class FaultyFileSystem final : public FileSystem {
public:
  std::atomic<int> readError{0};
  std::atomic<int> replaceError{0};
  // Counts attempts, failed ones included, because the increment comes before the error check.
  std::atomic<int> replacements{0};

  std::optional<std::string> readFile(const std::filesystem::path& path) override {
    // Loads the atomic once, so the number tested is the number thrown even when another thread
    // changes it in between.
    if (const int error = readError) {
      throw std::system_error(error, std::generic_category(), "cannot read " + path.string());
    }
    return m_real->readFile(path);
  }
  void replaceFile(const std::filesystem::path& path, std::string_view contents) override {
    ++replacements;
    if (const int error = replaceError) {
      throw std::system_error(error, std::generic_category(), "cannot write " + path.string());
    }
    m_real->replaceFile(path, contents);
  }
  void removeLeftoverTemporaries(const std::filesystem::path& path) override {
    m_real->removeLeftoverTemporaries(path);
  }
  std::unique_ptr<Lock> lockFile(const std::filesystem::path& path,
                                 std::chrono::milliseconds timeout) override {
    return m_real->lockFile(path, timeout);
  }
  bool removeFile(const std::filesystem::path& path) override { return m_real->removeFile(path); }
  bool createDirectories(const std::filesystem::path& path) override {
    return m_real->createDirectories(path);
  }

private:
  std::shared_ptr<FileSystem> m_real = FileSystem::standard();
};

}  // namespace aldercore::testing
