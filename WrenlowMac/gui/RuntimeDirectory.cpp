#include "WrenlowMac/gui/RuntimeDirectory.h"

#include "WrenlowMac/core/Platform.h"

#include <QDir>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wrenlow {
namespace {

// A folder owned by the user with no access for anyone else, as the variable requires.
bool isPrivateFolder(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700;
}

std::string userName() {
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_name) return entry->pw_name;
  return std::to_string(::getuid());
}

}  // namespace

void provideRuntimeDirectory() {
  // Qt on macOS does not use XDG_RUNTIME_DIR.
  if (kThisPlatform == Platform::macOS) return;
  if (const char* set = std::getenv("XDG_RUNTIME_DIR"); set && *set) return;
  const std::string session = "/run/user/" + std::to_string(::getuid());
  if (isPrivateFolder(session)) {
    ::setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
    return;
  }
  const std::string fallback = QDir::tempPath().toStdString() + "/runtime-" + userName();
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) return;
  if (isPrivateFolder(fallback)) ::setenv("XDG_RUNTIME_DIR", fallback.c_str(), 1);
}

}  // namespace wrenlow
