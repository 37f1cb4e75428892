/*
 * Forecasts daily states from a history of classifications. run decodes the history and the number
 * of days, refuses a number above the predictor's maximum and leaves the rest to Predictor. Too
 * small a request or too short a history is no error and yields an empty list, so only the upper
 * limit is checked here.
 */
#include "Aldercore/classification/Predictor.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

struct PredictArguments {
  // Order matters, because the last element is taken as the latest day; a history given newest
  // first would be extended from its oldest entry.
  std::vector<StateClassification> history;
  int daysToPredict = 0;

  static constexpr auto codingFields =
      fields(field("history", &PredictArguments::history),
             field("daysToPredict", &PredictArguments::daysToPredict));
};

std::string run(const Document& document, const Invocation&) {
  const auto arguments = decodeArguments<PredictArguments>(document);
  // Bounds the size of the output before any prediction is made: 3650 passes, 3651 is refused. The
  // error names the field, so the user sees which value to change. "Ten years" here and the 3650
  // in the help are written out by hand and must follow the constant if it changes.
  if (arguments.daysToPredict > Predictor::kMaxDaysToPredict) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, "daysToPredict",
                        "at most " + std::to_string(Predictor::kMaxDaysToPredict) +
                            " days (ten years) can be predicted, not " +
                            std::to_string(arguments.daysToPredict));
  }
  // With a history ending on 2024-03-10 and 3 days asked for, the predictions are dated March 11,
  // 12 and 13 and all carry the state of March 10.
  return encodeResult(Predictor::predictNextStates(arguments.history, arguments.daysToPredict));
}

}  // namespace

extern const Subcommand kPredictCommand = {
    .name = "predict",
    .summary = "the next days' states, assuming the latest one persists",
    .help = R"help(Extends a history of daily classifications (oldest first; the last one is taken
as the latest) by the given number of UTC days that keep its state, each with the
state's persistence probability. Fewer than three classifications, a last date that
is not a day key, or fewer than one day to predict give no predictions. At most
3650 days (ten years) are predicted, and none after 9999-12-31.

Input:  {"history": [StateClassification, ...], "daysToPredict": integer}
Output: [Prediction, ...]

Example:
  $ echo '{"history":[{"date":"2024-03-08","predictedState":"Euthymia","confidence":0.5,"reasons":[],"source":"algorithmic"},{"date":"2024-03-09","predictedState":"Euthymia","confidence":0.5,"reasons":[],"source":"algorithmic"},{"date":"2024-03-10","predictedState":"Euthymia","confidence":0.5,"reasons":[],"source":"algorithmic"}],"daysToPredict":3}' | aldercore predict
  [{"date":"2024-03-11","predictedState":"Euthymia","probability":0.8},{"date":"2024-03-12","predictedState":"Euthymia","probability":0.8},{"date":"2024-03-13","predictedState":"Euthymia","probability":0.8}]
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<PredictArguments>,
    .inputFields = jsonFieldList<PredictArguments>,
};

}  // namespace aldercore::tool
