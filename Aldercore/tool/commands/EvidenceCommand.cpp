/*
 * Puts the signal evidence analysis on the command line in two forms: a comparison of signals
 * between labelled days, and correlations between pairs of signals. The --pairs option decides
 * which argument struct the document is decoded into and which analyzer function receives it. Both
 * forms carry observations, but each has its own minimum-days threshold under its own key. Nothing
 * is computed here; run only decodes, calls and encodes.
 */
#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <array>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

// The initial values only keep the numbers defined before decoding fills them in; the thresholds
// are the caller's to choose and are handed on unchanged.
struct EvaluateArguments {
  std::vector<std::string> sourceIDs;
  std::vector<SignalEvidenceObservation> observations;
  std::vector<SignalEvidenceLabel> labels;
  // Counts days in each of the two groups compared, unlike minimumPairedDays below, which counts
  // days two signals share.
  int minimumDaysPerGroup = 0;
  double clearAssociationThreshold = 0.0;

  static constexpr auto codingFields =
      fields(field("sourceIDs", &EvaluateArguments::sourceIDs),
             field("observations", &EvaluateArguments::observations),
             field("labels", &EvaluateArguments::labels),
             field("minimumDaysPerGroup", &EvaluateArguments::minimumDaysPerGroup),
             field("clearAssociationThreshold", &EvaluateArguments::clearAssociationThreshold));
};

// Has no labels or source list: pairs are formed from whatever signals the observations contain.
struct PairsArguments {
  std::vector<SignalEvidenceObservation> observations;
  int minimumPairedDays = 0;

  static constexpr auto codingFields =
      fields(field("observations", &PairsArguments::observations),
             field("minimumPairedDays", &PairsArguments::minimumPairedDays));
};

// Used both in the option list and in the test in run, so the spelling that is offered and the one
// that is looked up cannot drift apart.
constexpr std::string_view kPairs = "--pairs";

std::string run(const Document& document, const Invocation& invocation) {
  if (invocation.has(kPairs)) {
    const auto arguments = decodeArguments<PairsArguments>(document);
    // In the help's example the steps rank 1, 2, 3, 4 and the heart rates 70, 65, 66, 60 rank 4,
    // 2, 3, 1. The squared rank differences add up to 18, so rho is 1 - 6 * 18 / (4 * 15) = -0.8.
    // The four shared days meet the minimum of 3.
    return encodeResult(SignalEvidenceAnalyzer::pairwiseAssociations(arguments.observations,
                                                                     arguments.minimumPairedDays));
  }
  const auto arguments = decodeArguments<EvaluateArguments>(document);
  // The last two arguments are an int and a double, which convert into each other implicitly, so
  // swapping them would still compile. Keep them in the order the analyzer declares.
  return encodeResult(SignalEvidenceAnalyzer::evaluate(
      arguments.sourceIDs, arguments.observations, arguments.labels, arguments.minimumDaysPerGroup,
      arguments.clearAssociationThreshold));
}

constexpr std::array kOptions = {
    SubcommandOption{kPairs, "rank correlations between every two signals instead"},
};

// The fields of each form the document may take.
std::string inputFields() {
  return "Evidence:\n" + jsonFieldList<EvaluateArguments>() + "With --pairs:\n" +
         jsonFieldList<PairsArguments>();
}

}  // namespace

extern const Subcommand kEvidenceCommand = {
    .name = "evidence",
    .summary = "whether each source's signals differ on labelled days",
    .help = R"help(For each source, whether its daily signals take different values on days
labelled with an elevated, depressed, mixed or psychotic state than on euthymic
days, read on the label's day and 1, 3 and 7 days before it: standardized
differences with 95 % intervals and p-values adjusted over the whole call.
With --pairs, Spearman's rho for every two signals sharing enough days.

Input:  {"sourceIDs": [string, ...], "observations": [SignalEvidenceObservation
        {"date", "sourceID", "signalID", "value"}, ...], "labels":
        [SignalEvidenceLabel {"date", "state"}, ...], "minimumDaysPerGroup":
        integer, "clearAssociationThreshold": number}
Output: [SignalEvidenceResult, ...], one per source id
--pairs input:  {"observations": [...], "minimumPairedDays": integer}
--pairs output: [SignalPairAssociation, ...]

Example:
  $ echo '{"observations":[{"date":"2024-03-01","sourceID":"phone","signalID":"steps","value":1000},{"date":"2024-03-02","sourceID":"phone","signalID":"steps","value":2000},{"date":"2024-03-03","sourceID":"phone","signalID":"steps","value":3000},{"date":"2024-03-04","sourceID":"phone","signalID":"steps","value":4000},{"date":"2024-03-01","sourceID":"watch","signalID":"restingHR","value":70},{"date":"2024-03-02","sourceID":"watch","signalID":"restingHR","value":65},{"date":"2024-03-03","sourceID":"watch","signalID":"restingHR","value":66},{"date":"2024-03-04","sourceID":"watch","signalID":"restingHR","value":60}],"minimumPairedDays":3}' | aldercore evidence --pairs
  [{"firstSourceID":"phone","firstSignalID":"steps","secondSourceID":"watch","secondSignalID":"restingHR","pairedDays":4,"spearmanRho":-0.8}]
)help",
    .options = kOptions,
    .run = run,
    .inputSchema = closedJSONSchema<EvaluateArguments, PairsArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
