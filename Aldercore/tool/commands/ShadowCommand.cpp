/*
 * Measures how well the circadian classifier agrees with the user's own labels by passing the
 * decoded days straight to ShadowEvaluator.
 */
#include "Aldercore/classification/ShadowEvaluator.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <vector>

namespace aldercore::tool {
namespace {

struct ShadowArguments {
  std::vector<ShadowDay> days;

  static constexpr auto codingFields = fields(field("days", &ShadowArguments::days));
};

std::string run(const Document& document, const Invocation&) {
  // In the help's example March 1 only supplies a previous label. On March 2 Mania matches
  // Hypomania as elevated, and so does the previous label, Mania. On March 3 Moderate Depression
  // matches Dysthymia, but the previous label, Hypomania, does not. That makes 2 of 2 for the
  // classifier, 1 of 2 for the baseline and a lift of 0.5.
  return encodeResult(ShadowEvaluator::evaluate(decodeArguments<ShadowArguments>(document).days));
}

}  // namespace

extern const Subcommand kShadowCommand = {
    .name = "shadow",
    .summary = "how often the circadian classifier matched the user's labels",
    .help = R"help(Scores every labelled day that follows an earlier labelled day (in day-key
order; unlabelled days are skipped): a hit when the circadian state falls in the
label's group (elevated, euthymia, depressive or unknown), against the naive
forecast that a day repeats the previous label. "lift" is the difference.

Input:  {"days": [ShadowDay {"date", "circadianState", "label"}, ...]}
Output: ShadowSummary {"scoredDays", "circadianAccuracy", "baselineAccuracy", "lift"}

Example:
  $ echo '{"days":[{"date":"2024-03-01","circadianState":"Euthymia","label":"Mania"},{"date":"2024-03-02","circadianState":"Mania","label":"Hypomania"},{"date":"2024-03-03","circadianState":"Moderate Depression","label":"Dysthymia"}]}' | aldercore shadow
  {"scoredDays":2,"circadianAccuracy":1.0,"baselineAccuracy":0.5,"lift":0.5}
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<ShadowArguments>,
    .inputFields = jsonFieldList<ShadowArguments>,
};

}  // namespace aldercore::tool
