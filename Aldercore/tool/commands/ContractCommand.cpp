/*
 * Checks a signal-processing contract and reports its issues as a list of strings. The contract
 * comes from the input or, as the default document, from the one bundled with the library, which
 * is turned into JSON text first so that it can be read like any other input. The list that run
 * returns is also what refusal reads to decide whether the contract is turned down.
 */
#include "Aldercore/contracts/BundledSignalProcessingContract.h"
#include "Aldercore/contracts/IOSAggregateSignalContract.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <string>

namespace aldercore::tool {
namespace {

// The whole document is the contract, so it is decoded as such and not as a set of arguments
// around it.
std::string run(const Document& document, const Invocation&) {
  const auto contract = decodeDocument<SignalProcessingContract>(document);
  return encodeResult(IOSAggregateSignalContract::validate(contract));
}

// Without the bundle, the tool says so itself (see Tool.cpp) rather than stopping.
std::string bundledContract() {
  return encodeResult(BundledSignalProcessingContract::valueOrThrow());
}

// Works on the text that run returned, so the two have to agree: if run gave anything but a list
// of strings, the decoding here would no longer fit.
std::string refusal(std::string_view result) {
  const auto issues = JSONCoders::decoder().decode<std::vector<std::string>>(result);
  // An empty text means that there is nothing to refuse. One issue reads "the contract has 1
  // issue", three read "the contract has 3 issues".
  if (issues.empty()) return {};
  return "the contract has " + std::to_string(issues.size()) +
         (issues.size() == 1 ? " issue" : " issues");
}

}  // namespace

extern const Subcommand kContractValidateCommand = {
    .name = "contract validate",
    .summary = "check a signal-processing contract against the phone's aggregates",
    .help = R"help(Checks a signal-processing contract: its schema version, the "ios" collector
emission set, and for every daily aggregate data type its signal, retention and
processing posture. Prints the issues, [] for a valid contract; the exit status is
2 when there is any. Checks FILE, or standard input when FILE is "-" or absent and
something is piped in; checks the contract the library ships with --bundled, or
when FILE is absent and standard input is a terminal (it then says so on standard
error). Input that is not JSON, or not a contract, is refused (exit status 2).

Input:  SignalProcessingContract (the contract document itself)
Output: [issue, ...] such as "missing:photo_count_daily" or
        "retention:weather_code_daily"

Example:
  $ aldercore contract validate --bundled
  []
)help",
    .options = {},
    .run = run,
    .defaultDocument = bundledContract,
    .refusal = refusal,
    .inputSchema = jsonSchema<SignalProcessingContract>,
    .inputFields = jsonFieldList<SignalProcessingContract>,
};

}  // namespace aldercore::tool
