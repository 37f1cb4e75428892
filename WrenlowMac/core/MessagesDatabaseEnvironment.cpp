#include "WrenlowMac/core/MessagesDatabaseEnvironment.h"

#include <sqlite3.h>

#include <system_error>

namespace wrenlow {

MessagesDatabaseEnvironment MessagesDatabaseEnvironment::system() {
  MessagesDatabaseEnvironment environment;
  environment.fileExists = [](const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
  };
  environment.open = [](const std::filesystem::path& path, int flags, sqlite3** handle) {
    return sqlite3_open_v2(path.c_str(), handle, flags, nullptr);
  };
  return environment;
}

}  // namespace wrenlow
