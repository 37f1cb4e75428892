#pragma once

#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/cli/sample-db/SampleDatabaseOptions.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace wrenlow {

// The arguments of wrenlow-sample-db, after the program name: either what to
// write, a request for help (--help or -h anywhere), or a usage error whose text
// names the bad argument.
namespace SampleDatabaseCommandLine {

struct Write {
  std::filesystem::path output;
  SampleDatabaseOptions options;
};
struct Help {};
struct UsageError {
  std::string message;
};
using Command = std::variant<Write, Help, UsageError>;

// `now` is the default for --now; the calendar is the default one of the options.
Command parse(std::span<const std::string_view> arguments, aldercore::Instant now);

// One line: the synopsis.
std::string_view usage();
// The synopsis followed by what every option means.
std::string_view help();

}  // namespace SampleDatabaseCommandLine
}  // namespace wrenlow
