#pragma once

#include <string>

namespace wrenlow {

// Why a sample database was not written. `detail` is an English sentence for the
// person running the tool (it names the path and, for SQLite failures, its message).
struct SampleDatabaseError {
  enum class Kind {
    invalidOptions,  // a count, a window or `now` out of range
    alreadyExists,   // something is at the path (or a stale -wal/-journal) and overwrite is off
    notAFile,        // the path names a directory or another non-file, which is never replaced
    writeFailed,     // creating, filling or renaming the file failed
  };

  Kind kind;
  std::string detail;
};

}  // namespace wrenlow
