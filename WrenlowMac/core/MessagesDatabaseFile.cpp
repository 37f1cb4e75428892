#include "WrenlowMac/core/MessagesDatabaseFile.h"

#include "WrenlowMac/core/Platform.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace wrenlow {
namespace {

// The file format's header: 16 bytes of magic text, and at offsets 18 and 19 the write
// and read versions, which are 2 for a database in write-ahead-log mode.
bool headerNamesWriteAheadLog(const std::filesystem::path& path) {
  constexpr std::string_view kMagic("SQLite format 3\0", 16);
  // O_NONBLOCK: should the path have become a FIFO since it was looked at, do not wait.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  std::array<char, 20> header{};
  const ssize_t length = ::pread(descriptor, header.data(), header.size(), 0);
  ::close(descriptor);
  if (length != static_cast<ssize_t>(header.size())) return false;
  if (std::string_view(header.data(), kMagic.size()) != kMagic) return false;
  return header[18] == 2 || header[19] == 2;
}

}  // namespace

MessagesDatabaseFile MessagesDatabaseFile::examine(const std::filesystem::path& path) {
  MessagesDatabaseFile file;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR) file.kind = Kind::unreachable;
    file.reason = std::strerror(error);
    return file;
  }
  if (S_ISDIR(status.st_mode)) {
    file.kind = Kind::directory;
    file.reason = "a folder";
    return file;
  }
  if (!S_ISREG(status.st_mode)) {
    file.kind = Kind::other;
    file.reason = S_ISFIFO(status.st_mode)                             ? "a FIFO"
                  : S_ISSOCK(status.st_mode)                           ? "a socket"
                  : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                       : "not a regular file";
    return file;
  }
  file.kind = Kind::regular;
  file.device = static_cast<std::uint64_t>(status.st_dev);
  file.inode = static_cast<std::uint64_t>(status.st_ino);
  file.size = static_cast<std::uint64_t>(status.st_size);
  const FileChangeTimes times = fileChangeTimes(status);
  file.modifiedNanoseconds = times.modifiedNanoseconds;
  file.changedNanoseconds = times.changedNanoseconds;
  file.writeAheadLog = headerNamesWriteAheadLog(path);
  return file;
}

}  // namespace wrenlow
