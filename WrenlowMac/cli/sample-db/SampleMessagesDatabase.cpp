#include "WrenlowMac/cli/sample-db/SampleMessagesDatabase.h"

#include "WrenlowMac/cli/sample-db/SampleDatabasePublish.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseWriter.h"

#include <cmath>
#include <string>

namespace wrenlow {
namespace {

// `now` must lie within about 190 years of 2001, so that every date of the sample,
// in nanoseconds, fits a signed 64-bit integer with room to spare.
constexpr double kMaxAbsNowSeconds = 6.0e9;

std::optional<SampleDatabaseError> validate(const SampleDatabaseOptions& options) {
  using Kind = SampleDatabaseError::Kind;
  if (options.messageCount < 0 || options.messageCount > SampleDatabaseOptions::kMaxMessageCount)
    return SampleDatabaseError(Kind::invalidOptions,
                               "The message count must be between 0 and " +
                                   std::to_string(SampleDatabaseOptions::kMaxMessageCount) + ".");
  if (options.days < 1 || options.days > SampleDatabaseOptions::kMaxDays)
    return SampleDatabaseError(Kind::invalidOptions,
                               "The number of days must be between 1 and " +
                                   std::to_string(SampleDatabaseOptions::kMaxDays) + ".");
  const double now = options.now.secondsSinceReferenceDate;
  if (!std::isfinite(now) || std::fabs(now) > kMaxAbsNowSeconds)
    return SampleDatabaseError(Kind::invalidOptions,
                               "The current time must lie within 190 years of 2001.");
  return std::nullopt;
}

}  // namespace

std::optional<SampleDatabaseError> writeSampleMessagesDatabase(
    const std::filesystem::path& path, const SampleDatabaseOptions& options) {
  if (auto invalid = validate(options)) return invalid;
  return publishDatabaseFile(path, options.overwrite, [&](const std::filesystem::path& file) {
    return writeSampleDatabaseFile(file, options);
  });
}

}  // namespace wrenlow
