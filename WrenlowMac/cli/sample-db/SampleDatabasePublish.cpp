#include "WrenlowMac/cli/sample-db/SampleDatabasePublish.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace wrenlow {
namespace {

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Something at `path` or beside it that a new database there must not meet: the
// database itself, or a write-ahead log or rollback journal that SQLite would
// otherwise apply to the new file.
std::optional<SampleDatabaseError> checkTarget(const fs::path& path, bool overwrite) {
  using Kind = SampleDatabaseError::Kind;
  std::error_code error;
  const auto status = fs::symlink_status(path, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status) || (!fs::is_regular_file(status) && !fs::is_symlink(status)))
      return SampleDatabaseError(Kind::notAFile,
                                 path.string() + " is not a file; it is left as it is.");
    if (!overwrite)
      return SampleDatabaseError(Kind::alreadyExists,
                                 path.string() + " already exists; pass --force to replace it.");
  }
  for (const auto suffix : kCompanionSuffixes) {
    const fs::path companion = withSuffix(path, suffix);
    const auto companionStatus = fs::symlink_status(companion, error);
    if (!fs::exists(companionStatus)) continue;
    if (fs::is_directory(companionStatus))
      return SampleDatabaseError(Kind::notAFile,
                                 companion.string() + " is a folder; it is left as it is.");
    if (!overwrite)
      return SampleDatabaseError(Kind::alreadyExists,
                                 companion.string() +
                                     " is in the way of a new database; pass --force "
                                     "to remove it.");
  }
  return std::nullopt;
}

void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
  for (const auto suffix : kCompanionSuffixes) fs::remove(withSuffix(path, suffix), ignored);
}

bool syncPath(const fs::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

}  // namespace

std::optional<SampleDatabaseError> publishDatabaseFile(
    const std::filesystem::path& path, bool overwrite,
    const std::function<std::optional<SampleDatabaseError>(const std::filesystem::path&)>& write) {
  using Kind = SampleDatabaseError::Kind;
  if (path.filename().empty())
    return SampleDatabaseError(
        Kind::notAFile, std::string(1, '"').append(path.string()) + "\" does not name a file.");
  if (auto blocked = checkTarget(path, overwrite)) return blocked;

  // A fresh, empty file with a unique name beside the target (an empty file is an
  // empty SQLite database); only the finished database is renamed into place.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  // (Appended to a std::string rather than "." + ..., which GCC 12 misreads as an
  // overlapping copy at -O3: its bug 105329.)
  std::string pattern =
      (folder / std::string(".").append(path.filename().string()).append(".incomplete-XXXXXX"))
          .string();
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0)
    return SampleDatabaseError(Kind::writeFailed, "Could not create a file in " + folder.string() +
                                                      ": " + std::strerror(errno) + ".");
  ::close(descriptor);
  const fs::path temporary = pattern;

  if (auto failed = write(temporary)) {
    removeQuietly(temporary);
    return failed;
  }
  if (!syncPath(temporary, O_RDONLY)) {
    removeQuietly(temporary);
    return SampleDatabaseError(Kind::writeFailed,
                               "Could not flush " + temporary.string() + " to disk.");
  }

  // Without overwrite, link() publishes the file only if nothing has appeared at
  // the path meanwhile; with it, rename() replaces the old file in one step, after
  // the old file's log and journal are gone so that SQLite cannot apply them.
  if (overwrite) {
    std::error_code error;
    for (const auto suffix : kCompanionSuffixes) {
      fs::remove(withSuffix(path, suffix), error);
      if (error) {
        removeQuietly(temporary);
        return SampleDatabaseError(
            Kind::writeFailed,
            "Could not remove " + withSuffix(path, suffix).string() + ": " + error.message() + ".");
      }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      const std::string reason = std::strerror(errno);
      removeQuietly(temporary);
      return SampleDatabaseError(Kind::writeFailed, "Could not move the database to " +
                                                        path.string() + ": " + reason + ".");
    }
  } else {
    int published = ::link(temporary.c_str(), path.c_str());
    if (published != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV)) {
      // A file system without hard links: check once more, then rename.
      std::error_code error;
      if (fs::exists(fs::symlink_status(path, error))) {
        errno = EEXIST;
      } else {
        published = ::rename(temporary.c_str(), path.c_str());
      }
    }
    if (published != 0) {
      const int reason = errno;
      removeQuietly(temporary);
      if (reason == EEXIST)
        return SampleDatabaseError(Kind::alreadyExists,
                                   path.string() + " already exists; pass --force to replace it.");
      return SampleDatabaseError(
          Kind::writeFailed,
          "Could not move the database to " + path.string() + ": " + std::strerror(reason) + ".");
    }
    ::unlink(temporary.c_str());
  }
  syncPath(folder, O_RDONLY | O_DIRECTORY);
  return std::nullopt;
}

}  // namespace wrenlow
