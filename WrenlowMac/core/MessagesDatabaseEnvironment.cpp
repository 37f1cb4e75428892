#include "WrenlowMac/core/MessagesDatabaseEnvironment.h"

#include <sqlite3.h>

#include <mutex>

namespace wrenlow {
namespace {

// Process-wide settings that SQLite takes only before it is first used, applied once
// by whichever thread opens the first connection. SQLite's memory statistics cost a
// global lock on every allocation, and the query's in-memory sort allocates once per
// row; nothing here reads them. Where SQLite was already in use (another part of the
// process opened a database first), it refuses the setting and keeps its statistics.
void configureSQLiteOnce() {
  static std::once_flag configured;
  std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

}  // namespace

MessagesDatabaseEnvironment MessagesDatabaseEnvironment::system() {
  MessagesDatabaseEnvironment environment;
  environment.examine = &MessagesDatabaseFile::examine;
  environment.open = [](const std::string& filename, int flags, sqlite3** handle) {
    configureSQLiteOnce();
    return sqlite3_open_v2(filename.c_str(), handle, flags, nullptr);
  };
  return environment;
}

}  // namespace wrenlow
