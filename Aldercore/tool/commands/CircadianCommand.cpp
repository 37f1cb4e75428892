/*
 * Classifies one day's mood state from circadian features that are already calculated. The
 * document is decoded into the features and an HRV input, CircadianClassifier judges the two
 * together, and its classification is encoded as the result. Nothing is derived from raw sleep or
 * step data here.
 */
#include "Aldercore/classification/CircadianClassifier.h"
#include "Aldercore/foundations/DailyMetrics.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

namespace aldercore::tool {
namespace {

struct CircadianArguments {
  CircadianFeatures features;
  // The same three forms as a day's "avg_hrv".
  HrvInput hrv = HrvInput::notProvided();

  // HrvCoding is named for "hrv" because the key has three meanings: a number, null and no key at
  // all. A plain optional number has a single empty state and could not tell null from a missing
  // key. With no key, the member stays at notProvided, its initial value.
  static constexpr auto codingFields =
      fields(field("features", &CircadianArguments::features),
             field("hrv", &CircadianArguments::hrv, DailyMetrics::HrvCoding{}));
};

std::string run(const Document& document, const Invocation&) {
  const auto arguments = decodeArguments<CircadianArguments>(document);
  // The HRV goes in beside the features, not as one of them, so the classifier can tell a day
  // without a reading from a person without an HRV source.
  return encodeResult(CircadianClassifier::classify(arguments.features, arguments.hrv));
}

}  // namespace

extern const Subcommand kCircadianCommand = {
    .name = "circadian",
    .summary = "a day's mood state from its circadian rhythm",
    .help = R"help(The circadian classifier: a sleep midpoint later than usual points to the
depressive side, an earlier one to the elevated side; step variability, the
activity rhythm and the resting heart rate raise or lower the confidence, which is
scaled by how well the window is covered.

Input:  {"features": CircadianFeatures, "hrv": number or null}
        "hrv" as a day's "avg_hrv": a number (measured), null (the source has no
        value for the day) or no key (no HRV source in use).
Output: StateClassification

Example:
  $ echo '{"features":{"date":"2024-03-10","phaseDeviationHours":2.5,"activity":{"m10OnsetHour":9,"m10":420,"l5":280,"mesor":350,"relativeAmplitude":0.2},"coverageNights":0.8,"daysObserved":12}}' | aldercore circadian
  {"date":"2024-03-10","predictedState":"Moderate Depression","confidence":0.644,"reasons":["Circadian phase markedly delayed (+2.5h)","Dampened activity rhythm (relative amplitude 0.2) corroborates"],"source":"algorithmic"}
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<CircadianArguments>,
    .inputFields = jsonFieldList<CircadianArguments>,
};

}  // namespace aldercore::tool
