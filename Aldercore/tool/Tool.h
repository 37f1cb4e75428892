#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace aldercore::tool {

// The aldercore command line: `aldercore <subcommand> [--jsonl] [options] [FILE]`,
// `aldercore --help`, `aldercore <subcommand> --help` and `aldercore --version`.
// Reads the input documents from FILE, or from `in` when FILE is absent or "-",
// writes results to `out` and failures to `err`, and returns the exit status (see
// Documents.h): 2 also for a command line it cannot follow, 1 when memory runs out.
// A subcommand with a default document (`contract validate`) runs on it when asked
// by its option, or when no FILE is given and `inIsTerminal` says that nobody pipes
// anything in. Never throws.
int run(std::span<const std::string_view> arguments, std::istream& in, std::ostream& out,
        std::ostream& err, bool inIsTerminal = false);

}  // namespace aldercore::tool
