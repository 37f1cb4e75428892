#pragma once

#include <filesystem>
#include <functional>

// SQLite's connection handle, declared here so that users of the reader need no SQLite
// header.
struct sqlite3;

namespace wrenlow {

// The reader's only ways out to the operating system: whether a file exists at a path,
// and SQLite's open call. Tests replace them to stand for a denied read (SQLITE_CANTOPEN,
// SQLITE_AUTH) or other open failures without touching file permissions.
struct MessagesDatabaseEnvironment {
  // True when a file (or anything else) exists at `path`.
  std::function<bool(const std::filesystem::path& path)> fileExists;
  // As sqlite3_open_v2 with the default virtual file system: returns SQLite's result and
  // may leave a handle in `*handle` even when it fails.
  std::function<int(const std::filesystem::path& path, int flags, sqlite3** handle)> open;

  // The real file system and SQLite.
  static MessagesDatabaseEnvironment system();
};

}  // namespace wrenlow
