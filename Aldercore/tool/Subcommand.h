#pragma once

#include <nlohmann/json.hpp>

#include <span>
#include <string>
#include <string_view>

namespace aldercore::tool {

// An option that a subcommand takes besides the common ones (--jsonl, --help).
struct SubcommandOption {
  std::string_view name;  // "--pairs"
  std::string_view help;
};

// What one invocation asked for beyond its input documents.
class Invocation {
public:
  explicit Invocation(std::span<const std::string_view> options) : m_options(options) {}

  bool has(std::string_view option) const {
    for (const std::string_view given : m_options) {
      if (given == option) return true;
    }
    return false;
  }

private:
  std::span<const std::string_view> m_options;
};

// One subcommand of the aldercore tool: it turns one input document into one result
// over the library's operations, and throws DecodingError (or EncodingError) when the
// document does not hold what it needs.
struct Subcommand {
  std::string_view name;     // "baseline", or "contract validate" for two words
  std::string_view summary;  // one line for the tool's own help
  // The subcommand's help: what it computes, its input and output, and one example
  // ("  $ <command>" followed by the output it prints).
  std::string_view help;
  std::span<const SubcommandOption> options;
  nlohmann::ordered_json (*run)(const nlohmann::ordered_json& document,
                                const Invocation& invocation);
  // When set, the document to run on when asked with --bundled, or when no FILE is
  // given and standard input is a terminal.
  nlohmann::ordered_json (*defaultDocument)() = nullptr;
  // When set, why a result means that its input was refused ("the contract has 2
  // issues"), or an empty text when it does not; a refused result is still printed,
  // and the exit status is then that of bad input.
  std::string (*refusal)(const nlohmann::ordered_json& result) = nullptr;
  // The JSON Schema of the input document, under the given title, and its fields one
  // per line with the values of every enumeration they reach, both generated from
  // the declared fields of the argument records.
  std::string (*inputSchema)(std::string_view title) = nullptr;
  std::string (*inputFields)() = nullptr;
};

// Every subcommand, in the order the tool's help lists them.
std::span<const Subcommand* const> subcommands();

}  // namespace aldercore::tool
