#pragma once

#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/MessagesScanSummary.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace wrenlow::ScanCommand {

// What `wrenlow-scan` was asked to do. Absent `database` means the Messages app's own
// location; absent `now` means the current time.
struct Options {
  int days = 90;
  bool json = false;
  std::optional<std::filesystem::path> database;
  std::optional<aldercore::Instant> now;
  bool help = false;
};

// Why the command line could not be understood.
struct UsageError {
  std::string message;
};

inline constexpr std::string_view kUsage =
    "usage: wrenlow-scan [--days N] [--json] [--database PATH] [--now INSTANT]";

// Exit statuses: the scan ran, access or the scan failed, the command line was wrong.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageFailure = 2;

// The arguments after the program name.
std::variant<Options, UsageError> parseArguments(const std::vector<std::string_view>& arguments);

// `{"requestedDays", "scannedAt", "daily": [...]}` with fields in that order;
// `averageMessageLength` is left out of a day that has none.
nlohmann::ordered_json summaryJSON(const MessagesScanSummary& summary);

// The totals over all days, then one line per day, for a terminal.
std::string summaryTable(const MessagesScanSummary& summary);

// Runs the whole command: probes access, scans, and prints the result to `out` or the
// failure's user text to `err`. Returns the exit status. Reads the database only and
// writes no file.
int run(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err);

}  // namespace wrenlow::ScanCommand
