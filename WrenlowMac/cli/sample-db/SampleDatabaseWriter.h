#pragma once

#include "WrenlowMac/cli/sample-db/SampleDatabaseError.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseOptions.h"

#include <filesystem>
#include <optional>

namespace wrenlow {

// Fills the empty file at `file`, which nothing else may use meanwhile, with a sample
// Messages database: the real layout, the plan of `options`' seed, and at the end WAL
// journal mode with the log checkpointed away, so one self-contained file remains.
// Returns nothing on success; on failure the file is left half-written for the caller
// to throw away.
std::optional<SampleDatabaseError> writeSampleDatabaseFile(const std::filesystem::path& file,
                                                           const SampleDatabaseOptions& options);

}  // namespace wrenlow
