#pragma once

#include "WrenlowMac/cli/sample-db/SampleDatabaseError.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseOptions.h"

#include <filesystem>
#include <optional>

namespace wrenlow {

// Writes a sample Messages database (the real layout, WAL journal mode) at `path`.
// The rows are built under a temporary name in the same folder and renamed into
// place only when complete, so the path never holds a half-written database.
// Returns nothing on success; on failure the path is as it was before.
std::optional<SampleDatabaseError> writeSampleMessagesDatabase(
    const std::filesystem::path& path, const SampleDatabaseOptions& options);

}  // namespace wrenlow
