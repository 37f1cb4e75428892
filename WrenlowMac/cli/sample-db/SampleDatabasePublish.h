#pragma once

#include "WrenlowMac/cli/sample-db/SampleDatabaseError.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace wrenlow {

// Puts a new database file at `path` in one step: `write` fills a fresh, empty file
// under a unique temporary name beside `path`, which is flushed to disk and only then
// moved into place. Without `overwrite`, anything at `path` (or a -wal, -shm or
// -journal file beside it, which SQLite would apply to the new file) refuses the write;
// with it, those are replaced. A folder at the path is never replaced. Returns nothing
// on success; on failure `path` is as it was before and the temporary file is gone.
std::optional<SampleDatabaseError> publishDatabaseFile(
    const std::filesystem::path& path, bool overwrite,
    const std::function<std::optional<SampleDatabaseError>(const std::filesystem::path&)>& write);

}  // namespace wrenlow
