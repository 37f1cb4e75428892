#include "Aldercore/tool/Documents.h"

#include "Aldercore/foundations/DecodingError.h"
#include "Aldercore/tool/JSONWriter.h"

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace aldercore::tool {
namespace {

using Json = nlohmann::ordered_json;

// What came of one document: its result (also when refused), or why there is none,
// with where in the document (empty for the document itself).
struct Outcome {
  std::optional<Json> result;
  std::string path;
  std::string message;  // empty for a result that was not refused

  bool failed() const { return !message.empty(); }
  std::string text() const { return path.empty() ? message : path + ": " + message; }
};

// The JSON library's messages start with "[json.exception.parse_error.101] ".
std::string withoutExceptionId(const char* what) {
  const std::string message(what);
  if (message.starts_with("[json.exception.")) {
    const auto end = message.find("] ");
    if (end != std::string::npos) return message.substr(end + 2);
  }
  return message;
}

Outcome evaluate(const Subcommand& subcommand, const Invocation& invocation, const Json& document) {
  Outcome outcome;
  try {
    outcome.result = subcommand.run(document, invocation);
  } catch (const DecodingError& error) {
    return {std::nullopt, error.codingPath(), error.detail()};
  } catch (const EncodingError& error) {
    return {std::nullopt, error.codingPath(), "the result cannot be written: " + error.detail()};
  }
  if (subcommand.refusal) outcome.message = subcommand.refusal(*outcome.result);
  return outcome;
}

Outcome evaluate(const Subcommand& subcommand, const Invocation& invocation,
                 std::string_view text) {
  Json document;
  try {
    document = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {
    // Syntax errors, and numbers beyond the range of a double.
    return {std::nullopt, "", "not JSON: " + withoutExceptionId(error.what())};
  }
  return evaluate(subcommand, invocation, document);
}

bool written(std::ostream& out, std::ostream& err, const Subcommand& subcommand) {
  if (out) return true;
  err << "aldercore " << subcommand.name << ": cannot write the result to standard output\n";
  return false;
}

int report(const Subcommand& subcommand, const Outcome& outcome, std::ostream& out,
           std::ostream& err) {
  if (outcome.result) {
    std::string line;
    appendJSON(*outcome.result, line);
    line += '\n';
    out << line << std::flush;
    if (!written(out, err, subcommand)) return kIOFailure;
  }
  if (!outcome.failed()) return kSuccess;
  err << "aldercore " << subcommand.name << ": " << outcome.text() << '\n';
  return kBadInput;
}

}  // namespace

int runDocument(const Subcommand& subcommand, const Invocation& invocation, std::istream& in,
                std::ostream& out, std::ostream& err) {
  // Read through the stream (not its buffer) so that a failing read sets badbit.
  std::string text;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    err << "aldercore " << subcommand.name << ": cannot read the input\n";
    return kIOFailure;
  }
  return report(subcommand, evaluate(subcommand, invocation, std::string_view(text)), out, err);
}

int runParsedDocument(const Subcommand& subcommand, const Invocation& invocation,
                      const Json& document, std::ostream& out, std::ostream& err) {
  return report(subcommand, evaluate(subcommand, invocation, document), out, err);
}

int runLines(const Subcommand& subcommand, const Invocation& invocation, std::istream& in,
             std::ostream& out, std::ostream& err) {
  bool anyFailed = false;
  std::string line;
  std::string output;
  for (std::int64_t number = 1;; ++number) {
    if (in.rdbuf()->in_avail() <= 0) {
      out.flush();
      if (!written(out, err, subcommand)) return kIOFailure;
    }
    if (!std::getline(in, line)) break;
    if (line.ends_with('\r')) line.pop_back();

    const Outcome outcome = evaluate(subcommand, invocation, std::string_view(line));
    anyFailed = anyFailed || outcome.failed();
    output.clear();
    if (outcome.result) {
      appendJSON(*outcome.result, output);
    } else {
      Json error = {{"line", number}};
      if (!outcome.path.empty()) error["path"] = outcome.path;
      error["message"] = outcome.message;
      appendJSON(Json{{"error", std::move(error)}}, output);
    }
    output += '\n';
    out << output;
  }
  if (in.bad()) {
    err << "aldercore " << subcommand.name << ": cannot read the input\n";
    return kIOFailure;
  }
  out.flush();
  if (!written(out, err, subcommand)) return kIOFailure;
  return anyFailed ? kBadInput : kSuccess;
}

}  // namespace aldercore::tool
