#pragma once

#include "Aldercore/tool/Subcommand.h"

#include <iosfwd>
#include <string_view>

namespace aldercore::tool {

// The tool's exit statuses.
inline constexpr int kSuccess = 0;
inline constexpr int kIOFailure = 1;  // the input could not be read or the output written
inline constexpr int kBadInput = 2;   // a document (or the command line) is not what is needed

// The one place where the tool reads and writes JSON text. These functions run
// `subcommand` over documents and write each result as one line of compact JSON to
// `out` (see JSONWriter.h). A document that is not JSON, or whose content
// `subcommand` refuses, is bad input; its message names the coding path
// ("days[3].sleep_hours: expected a number but found a string"). A result that the
// subcommand's `refusal` refuses is printed all the same, and counts as bad input.

// One document, the whole of `in`: its result to `out`, or the failure as
// "aldercore <subcommand>: <message>" to `err`. Returns the exit status.
int runDocument(const Subcommand& subcommand, const Invocation& invocation, std::istream& in,
                std::ostream& out, std::ostream& err);

// As runDocument, for a document already in hand (a subcommand's default document).
int runParsedDocument(const Subcommand& subcommand, const Invocation& invocation,
                      const nlohmann::ordered_json& document, std::ostream& out, std::ostream& err);

// One document per line of `in`, one result per line of `out`, in order, holding one
// line at a time. A bad line gives {"error": {"line": n, "path": ..., "message": ...}}
// in its place ("path" only when the failure has one) and the run goes on; the status
// is then kBadInput. Output is flushed whenever the input has nothing more buffered,
// so a caller that waits for each result before sending the next line gets it.
int runLines(const Subcommand& subcommand, const Invocation& invocation, std::istream& in,
             std::ostream& out, std::ostream& err);

}  // namespace aldercore::tool
