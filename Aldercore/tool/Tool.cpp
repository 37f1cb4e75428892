#include "Aldercore/tool/Tool.h"

#include "Aldercore/tool/Documents.h"
#include "Aldercore/tool/Subcommand.h"

#include "SolvaneVersion.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

constexpr std::string_view kToolHelp = R"(usage: aldercore <subcommand> [--jsonl] [options] [FILE]
       aldercore <subcommand> --help
       aldercore --version

Runs one operation of the Aldercore library over a JSON document and prints the
result as JSON. The document is one object whose keys are the operation's
arguments, each in its record's own JSON form; instants are ISO 8601 texts and
time zones IANA names. It is read from FILE, or from standard input when FILE is
absent or "-". Nothing is written anywhere but standard output and standard error.

  --jsonl    one document per input line, one result per output line; a line
             that fails gives {"error": {...}} in its place and the run goes on
  --help     the subcommand's input, output and an example
  --version  the version of the tool and the library

Exit status: 0 when every document gave a result, 2 when one was not valid input
or its result refuses it (an invalid contract), or when the command line was wrong,
1 when the input could not be read or the output written.

Subcommands:
)";

constexpr std::string_view kCommonOptions = R"(
Options:
  --jsonl    one document per input line, one result per output line
  --help     this text
)";

constexpr std::string_view kToolExample = R"(
Example:
  $ echo '{"text":"I ALWAYS fail"}' | aldercore mood-note
  {"sentiment":-0.4588,"absolutistRatio":0.3333,"length":13.0}
)";

std::string words(std::span<const std::string_view> arguments, std::size_t count) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) joined += (i ? " " : "") + std::string(arguments[i]);
  return joined;
}

// The subcommand named by the first one or two arguments, and how many it took.
std::optional<std::pair<const Subcommand*, std::size_t>> findSubcommand(
    std::span<const std::string_view> arguments) {
  for (const Subcommand* subcommand : subcommands()) {
    const auto count = static_cast<std::size_t>(
                           std::count(subcommand->name.begin(), subcommand->name.end(), ' ')) +
                       1;
    if (arguments.size() >= count && words(arguments, count) == subcommand->name) {
      return std::pair{subcommand, count};
    }
  }
  return std::nullopt;
}

void printToolHelp(std::ostream& out) {
  out << kToolHelp;
  for (const Subcommand* subcommand : subcommands()) {
    std::string name(subcommand->name);
    name.resize(std::max<std::size_t>(name.size() + 2, 19), ' ');
    out << "  " << name << subcommand->summary << '\n';
  }
  out << kToolExample;
}

void printSubcommandHelp(const Subcommand& subcommand, std::ostream& out) {
  out << "usage: aldercore " << subcommand.name << " [--jsonl]";
  for (const SubcommandOption& option : subcommand.options) out << " [" << option.name << "]";
  out << " [FILE]\n\n" << subcommand.help << kCommonOptions;
  for (const SubcommandOption& option : subcommand.options) {
    std::string name(option.name);
    name.resize(std::max<std::size_t>(name.size() + 2, 11), ' ');
    out << "  " << name << option.help << '\n';
  }
}

int usageError(std::ostream& err, std::string_view context, const std::string& message) {
  err << "aldercore" << (context.empty() ? "" : " ") << context << ": " << message
      << "\n(see aldercore" << (context.empty() ? "" : " ") << context << " --help)\n";
  return kBadInput;
}

}  // namespace

int run(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
        std::ostream& err) {
  if (arguments.empty()) {
    printToolHelp(err);
    return kBadInput;
  }
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    printToolHelp(out);
    return kSuccess;
  }
  if (arguments[0] == "--version") {
    out << "aldercore " << solvane::kVersion << '\n';
    return kSuccess;
  }
  const auto found = findSubcommand(arguments);
  if (!found) {
    const std::string first(arguments[0]);
    for (const Subcommand* subcommand : subcommands()) {
      if (subcommand->name.starts_with(first + " ")) {
        return usageError(
            err, "",
            "\"" + first + "\" needs an action, as in \"" + std::string(subcommand->name) + "\"");
      }
    }
    return usageError(err, "", "\"" + first + "\" is not a subcommand");
  }
  const Subcommand& subcommand = *found->first;

  bool jsonl = false;
  bool strict = false;
  bool onlyFiles = false;
  std::vector<std::string_view> options;
  std::optional<std::string_view> file;
  for (const std::string_view argument : arguments.subspan(found->second)) {
    const bool isOption = !onlyFiles && argument.size() > 1 && argument.starts_with('-');
    if (isOption && argument == "--") {
      onlyFiles = true;
    } else if (isOption && (argument == "--help" || argument == "-h")) {
      printSubcommandHelp(subcommand, out);
      return kSuccess;
    } else if (isOption && argument == "--jsonl") {
      jsonl = true;
    } else if (isOption && argument == "--strict") {
      strict = true;
    } else if (isOption) {
      const bool known =
          std::any_of(subcommand.options.begin(), subcommand.options.end(),
                      [&](const SubcommandOption& option) { return option.name == argument; });
      if (!known) {
        return usageError(err, subcommand.name, "unknown option \"" + std::string(argument) + "\"");
      }
      options.push_back(argument);
    } else if (file) {
      return usageError(err, subcommand.name,
                        "takes one input file, not also \"" + std::string(argument) + "\"");
    } else {
      file = argument;
    }
  }

  const Invocation invocation(options, strict);
  const auto runOn = [&](std::istream& input) {
    return jsonl ? runLines(subcommand, invocation, input, out, err)
                 : runDocument(subcommand, invocation, input, out, err);
  };
  if (!file && !jsonl && subcommand.defaultDocument) {
    return runText(subcommand, invocation, subcommand.defaultDocument(), out, err);
  }
  if (!file || *file == "-") return runOn(in);

  const std::filesystem::path path(*file);
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) {
    err << "aldercore " << subcommand.name << ": cannot read " << *file << ": it is a folder\n";
    return kIOFailure;
  }
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    err << "aldercore " << subcommand.name << ": cannot read " << *file << ": "
        << std::strerror(errno) << '\n';
    return kIOFailure;
  }
  return runOn(input);
}

}  // namespace aldercore::tool
