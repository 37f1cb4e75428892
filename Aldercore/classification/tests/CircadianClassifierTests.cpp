/*
 * Pins down how the circadian classifier turns a phase shift, coverage and HRV into a state, a
 * confidence and an exact list of reasons. Most tests build a table of rows and pass each one to a
 * shared check, which also confirms that the fields belonging to self-reports stay empty. The
 * tables go from the data requirements to the phase limits, then to the modifiers and the HRV
 * hold-back. The last test changes the process locale to check the numbers inside the reasons.
 */
#include "Aldercore/classification/CircadianClassifier.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The defaults describe a fully covered fortnight, so a row that passes only a phase meets the
// data requirements and its confidence is not scaled down. The fields left unset keep the
// modifiers out until a test fills them in.
CircadianFeatures features(std::optional<double> phase, double coverage = 1.0,
                           std::int64_t nights = 14) {
  CircadianFeatures result;
  result.date = "2024-03-10";
  result.phaseDeviationHours = phase;
  result.coverageNights = coverage;
  result.daysObserved = nights;
  return result;
}

// Only the last value varies between tests; it is the relative amplitude quoted in the reasons.
// The first four are fixed filler.
ActivityRhythm rhythmWithAmplitude(double amplitude) { return {8.0, 10.0, 1.0, 4.0, amplitude}; }

// Rows are filled by position, so the order of the fields must match the braces in the tables. The
// name appears in a failure message through the trace.
struct Row {
  std::string name;
  CircadianFeatures features;
  HrvInput hrv;
  BipolarState state;
  double confidence;
  std::vector<std::string> reasons;
};

// Compares the whole reason list, so an extra, absent or reordered reason fails the row.
void expectClassification(const Row& row) {
  SCOPED_TRACE(row.name);
  const StateClassification result = CircadianClassifier::classify(row.features, row.hrv);
  // The same literal that features() sets; the two have to change together.
  EXPECT_EQ(result.date, "2024-03-10");
  EXPECT_EQ(result.predictedState, row.state);
  // Confidences are products such as 0.7 × 0.8, which binary doubles do not hold exactly, hence a
  // tolerance instead of equality.
  EXPECT_NEAR(result.confidence, row.confidence, 1e-12);
  EXPECT_EQ(result.reasons, row.reasons);
  EXPECT_EQ(result.source, ClassificationSource::algorithmic);
  // Nothing here was reported or confirmed by the user, so these must be absent, not merely false
  // or zero.
  EXPECT_EQ(result.isConfirmed, std::nullopt);
  EXPECT_EQ(result.selfReportConfidence, std::nullopt);
  EXPECT_EQ(result.selfReportNotes, std::nullopt);
  EXPECT_EQ(result.isValidated, std::nullopt);
}

// Coverage and nights are separate conditions: 0.49 fails despite twenty nights, and two nights
// fail despite full coverage. Both limits are inclusive, as the last row shows, where euthymia's
// 0.5 times the coverage of 0.5 gives 0.25. A phase of 2.5 in the first three rows would otherwise
// give moderate depression, so unknown can only come from the data check.
TEST(CircadianClassifierTest, TooLittleDataGivesUnknown) {
  const HrvInput none = HrvInput::notProvided();
  const std::vector<Row> rows = {
      {"coverage 0.49 with twenty nights",
       features(2.5, 0.49, 20),
       none,
       BipolarState::unknown,
       0.0,
       {"Insufficient circadian coverage"}},
      {"full coverage with two nights",
       features(2.5, 1.0, 2),
       none,
       BipolarState::unknown,
       0.0,
       {"Insufficient circadian coverage"}},
      {"a not-a-number coverage counts as insufficient",
       features(2.5, kNaN, 14),
       none,
       BipolarState::unknown,
       0.0,
       {"Insufficient circadian coverage"}},
      {"no phase estimate",
       features(std::nullopt),
       none,
       BipolarState::unknown,
       0.0,
       {"No circadian phase estimate"}},
      {"coverage exactly 0.5 with exactly three nights passes",
       features(0.0, 0.5, 3),
       none,
       BipolarState::euthymia,
       0.25,
       {"Circadian phase near baseline"}},
  };
  for (const auto& row : rows) expectClassification(row);
}

// The limits at one and two hours are inclusive in both directions, and they are compared before
// rounding: 1.99 stays dysthymia although its reason prints +2.0h. A positive shift is a delay and
// leads to the depressive side, a negative one is an advance and leads to the elevated side. A NaN
// phase meets no limit and ends as euthymia, unlike an absent phase, which gives unknown. Coverage
// scales the result: 0.7 × 0.8 = 0.56.
TEST(CircadianClassifierTest, PhaseShiftDecidesTheState) {
  using enum BipolarState;
  const HrvInput none = HrvInput::notProvided();
  const std::vector<Row> rows = {
      {"exactly two hours later is markedly delayed",
       features(2.0),
       none,
       moderateDepression,
       0.7,
       {"Circadian phase markedly delayed (+2.0h)"}},
      {"2.4 hours later",
       features(2.4),
       none,
       moderateDepression,
       0.7,
       {"Circadian phase markedly delayed (+2.4h)"}},
      {"just under two hours is delayed though it prints as 2.0",
       features(1.99),
       none,
       dysthymia,
       0.6,
       {"Circadian phase delayed (+2.0h)"}},
      {"exactly one hour later is delayed",
       features(1.0),
       none,
       dysthymia,
       0.6,
       {"Circadian phase delayed (+1.0h)"}},
      {"0.99 hours later is near baseline",
       features(0.99),
       none,
       euthymia,
       0.5,
       {"Circadian phase near baseline"}},
      {"exactly one hour earlier is advanced",
       features(-1.0),
       none,
       hypomania,
       0.6,
       {"Circadian phase advanced (-1.0h)"}},
      {"1.5 hours earlier keeps its minus sign",
       features(-1.5),
       none,
       hypomania,
       0.6,
       {"Circadian phase advanced (-1.5h)"}},
      {"0.99 hours earlier is near baseline",
       features(-0.99),
       none,
       euthymia,
       0.5,
       {"Circadian phase near baseline"}},
      {"exactly two hours earlier is markedly advanced",
       features(-2.0),
       none,
       mania,
       0.7,
       {"Circadian phase markedly advanced (-2.0h)"}},
      {"a not-a-number phase is near baseline",
       features(kNaN),
       none,
       euthymia,
       0.5,
       {"Circadian phase near baseline"}},
      {"the confidence is scaled by coverage",
       features(2.4, 0.8),
       none,
       moderateDepression,
       0.56,
       {"Circadian phase markedly delayed (+2.4h)"}},
  };
  for (const auto& row : rows) expectClassification(row);
}

// Modifiers either dampen euthymia or back up a shift that is already there, and each adds its
// reason after the phase reason. The order of the expected reasons is therefore the order in which
// the modifiers run: steps, rhythm, heart rate.
TEST(CircadianClassifierTest, ModifiersAdjustConfidenceInOrder) {
  using enum BipolarState;
  const HrvInput none = HrvInput::notProvided();

  // A shift of 0.2 hours is euthymia, and each of the three values is past its limit: 0.5 × 0.7 =
  // 0.35, then 0.28, then 0.224.
  CircadianFeatures unsettled = features(0.2);
  unsettled.stepVariabilityCV = 0.6;
  unsettled.activity = rhythmWithAmplitude(0.3);
  unsettled.restingHRDeviationBpm = 6.0;

  // Coverage 0.8 comes on top of the corroboration: 0.7 × 1.15 = 0.805, below the cap of 0.85, and
  // times 0.8 gives 0.644.
  CircadianFeatures flatAndLate = features(2.5, 0.8);
  flatAndLate.activity = rhythmWithAmplitude(0.2);

  // Used with a measured HRV, so the mania stands and rises to 0.7 × 1.15 = 0.805.
  CircadianFeatures earlyWithRacingHeart = features(-2.5);
  earlyWithRacingHeart.restingHRDeviationBpm = 8.0;

  // The milder delay gets the same factor as the marked one: 0.6 × 1.15 = 0.69.
  CircadianFeatures delayedFlat = features(1.5);
  delayedFlat.activity = rhythmWithAmplitude(0.2);

  const std::vector<Row> rows = {
      {"euthymia is dampened by steps, rhythm and heart rate: 0.5 × 0.7 × 0.8 × 0.8",
       unsettled,
       none,
       euthymia,
       0.224,
       {"Circadian phase near baseline",
        "Elevated step-count variability (possible early destabilization)",
        "Dampened activity rhythm (possible early destabilization)",
        "Resting heart rate elevated over baseline (possible early activation)"}},
      {"a flat rhythm corroborates a marked delay: min(0.7 × 1.15, 0.85) × 0.8",
       flatAndLate,
       none,
       moderateDepression,
       0.644,
       {"Circadian phase markedly delayed (+2.5h)",
        "Dampened activity rhythm (relative amplitude 0.2) corroborates"}},
      {"a flat rhythm corroborates a delay: 0.6 × 1.15",
       delayedFlat,
       none,
       dysthymia,
       0.69,
       {"Circadian phase delayed (+1.5h)",
        "Dampened activity rhythm (relative amplitude 0.2) corroborates"}},
      {"a raised resting heart rate corroborates a marked advance",
       earlyWithRacingHeart,
       HrvInput::measured(35.0),
       mania,
       0.805,
       {"Circadian phase markedly advanced (-2.5h)",
        "Resting heart rate elevated 8.0 bpm over baseline corroborates"}},
  };
  for (const auto& row : rows) expectClassification(row);
}

// The other half of the modifier rules: values on or just short of a limit, unusable numbers, and
// states a modifier must leave alone. The limits differ in kind: 0.5 for step variability and for
// amplitude does not count yet, while a heart rate exactly 5.0 over does. An amplitude of 0 is a
// valid, fully flat rhythm, but a negative or NaN one is ignored. An infinite heart rate deviation
// is ignored too, though it lies above the limit.
TEST(CircadianClassifierTest, ModifiersApplyOnlyPastTheirLimitsAndToTheirStates) {
  using enum BipolarState;
  const HrvInput none = HrvInput::notProvided();
  // Takes the features by value, changes that copy and returns it, so a row can set one field
  // inline. The change parameter is generic because every lambda has its own type.
  const auto with = [](CircadianFeatures base, auto change) {
    change(base);
    return base;
  };
  // The list for rows where no modifier may apply: the phase reason alone, with confidence still
  // 0.5.
  const std::vector<std::string> nearBaseline = {"Circadian phase near baseline"};
  const std::vector<Row> rows = {
      {"step variability exactly 0.5 is not elevated",
       with(features(0.0), [](auto& f) { f.stepVariabilityCV = 0.5; }), none, euthymia, 0.5,
       nearBaseline},
      {"step variability only dampens euthymia",
       with(features(1.5), [](auto& f) { f.stepVariabilityCV = 0.9; }),
       none,
       dysthymia,
       0.6,
       {"Circadian phase delayed (+1.5h)"}},
      {"relative amplitude exactly 0.5 is not dampened",
       with(features(0.0), [](auto& f) { f.activity = rhythmWithAmplitude(0.5); }), none, euthymia,
       0.5, nearBaseline},
      {"a negative relative amplitude is ignored",
       with(features(0.0), [](auto& f) { f.activity = rhythmWithAmplitude(-0.1); }), none, euthymia,
       0.5, nearBaseline},
      {"a not-a-number relative amplitude is ignored",
       with(features(0.0), [](auto& f) { f.activity = rhythmWithAmplitude(kNaN); }), none, euthymia,
       0.5, nearBaseline},
      {"relative amplitude exactly 0 is dampened",
       with(features(0.0), [](auto& f) { f.activity = rhythmWithAmplitude(0.0); }),
       none,
       euthymia,
       0.4,
       {"Circadian phase near baseline",
        "Dampened activity rhythm (possible early destabilization)"}},
      {"a flat rhythm does not touch an advance",
       with(features(-2.5), [](auto& f) { f.activity = rhythmWithAmplitude(0.1); }),
       none,
       mania,
       0.7,
       {"Circadian phase markedly advanced (-2.5h)"}},
      {"a resting heart rate 4.9 over is not elevated",
       with(features(0.0), [](auto& f) { f.restingHRDeviationBpm = 4.9; }), none, euthymia, 0.5,
       nearBaseline},
      {"a resting heart rate exactly 5.0 over is elevated",
       with(features(-1.5), [](auto& f) { f.restingHRDeviationBpm = 5.0; }),
       none,
       hypomania,
       0.69,
       {"Circadian phase advanced (-1.5h)",
        "Resting heart rate elevated 5.0 bpm over baseline corroborates"}},
      {"an infinite resting heart rate deviation is ignored",
       with(features(-1.5),
            [](auto& f) { f.restingHRDeviationBpm = std::numeric_limits<double>::infinity(); }),
       none,
       hypomania,
       0.6,
       {"Circadian phase advanced (-1.5h)"}},
      {"a raised heart rate does not touch a delay",
       with(features(2.5), [](auto& f) { f.restingHRDeviationBpm = 9.0; }),
       none,
       moderateDepression,
       0.7,
       {"Circadian phase markedly delayed (+2.5h)"}},
  };
  for (const auto& row : rows) expectClassification(row);
}

// Missing means a source should have delivered HRV and did not; only that holds a day back, and
// only from mania or hypomania. With no HRV source at all the advance stands at 0.6.
TEST(CircadianClassifierTest, MissingHrvHoldsBackElevatedStatesWithOnlyTheHoldBackReason) {
  using enum BipolarState;
  // The raised heart rate would normally add a corroborating reason. The first row expects it to
  // be gone, since this classifier returns the hold-back reason alone, while
  // StateClassifier::classify keeps the rule's reasons behind it.
  CircadianFeatures earlyWithRacingHeart = features(-2.5);
  earlyWithRacingHeart.restingHRDeviationBpm = 8.0;
  const std::vector<Row> rows = {
      {"a marked advance with missing HRV",
       earlyWithRacingHeart,
       HrvInput::missing(),
       unknown,
       0.0,
       {"HRV missing near Mania boundary; held back"}},
      {"an advance with missing HRV",
       features(-1.5),
       HrvInput::missing(),
       unknown,
       0.0,
       {"HRV missing near Hypomania boundary; held back"}},
      {"an advance without any HRV source stands",
       features(-1.5),
       HrvInput::notProvided(),
       hypomania,
       0.6,
       {"Circadian phase advanced (-1.5h)"}},
      {"a delay with missing HRV is not held back",
       features(1.5),
       HrvInput::missing(),
       dysthymia,
       0.6,
       {"Circadian phase delayed (+1.5h)"}},
      {"euthymia with missing HRV is not held back",
       features(0.0),
       HrvInput::missing(),
       euthymia,
       0.5,
       {"Circadian phase near baseline"}},
  };
  for (const auto& row : rows) expectClassification(row);
}

// Under a German locale printf-style formatting writes 2,4, so reasons built that way would change
// with the machine's settings.
TEST(CircadianClassifierTest, ReasonNumbersKeepTheirDecimalPointUnderACommaLocale) {
  // Passing null only queries the locale. The name is copied into a string because a later
  // setlocale call may overwrite the returned buffer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Systems spell the same locale differently, so both names are tried. A failed call changes
  // nothing, which leaves nothing to restore before the skip.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "de_DE.utf8") == nullptr) {
    GTEST_SKIP() << "no German locale is installed on this machine";
  }
  CircadianFeatures flatAndLate = features(2.4);
  flatAndLate.activity = rhythmWithAmplitude(0.3);
  const StateClassification result =
      CircadianClassifier::classify(flatAndLate, HrvInput::notProvided());
  // Put back before the comparison, so that the check and the tests after it run under the saved
  // locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(result.reasons, (std::vector<std::string>{
                                "Circadian phase markedly delayed (+2.4h)",
                                "Dampened activity rhythm (relative amplitude 0.3) corroborates"}));
}

}  // namespace
}  // namespace aldercore
