#pragma once

#include "WrenlowMac/cli/sample-db/SampleDatabaseError.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseOptions.h"

#include <filesystem>
#include <optional>

namespace wrenlow {

// Writes a sample Messages database (the real layout, WAL journal mode) at `path`.
// A sample of at least ten messages (eight unless the unit is mixed) holds every
// case a reader meets: no chat, two chats, NULL and empty text, emoji and CJK text,
// a late-night hour, when mixed both units and, when asked for, a date after now. The file is
// built under a temporary name beside `path` and moved into place only when
// complete. Returns nothing on success; on failure `path` is as it was before.
std::optional<SampleDatabaseError> writeSampleMessagesDatabase(
    const std::filesystem::path& path, const SampleDatabaseOptions& options);

}  // namespace wrenlow
