/*
 * Derives a mood state from how far the sleep phase has shifted, then adjusts how confident that
 * result is. Control passes through the coverage and phase checks first, and either can end in an
 * undecided result. phaseDecision alone picks the state; step variability, activity rhythm and
 * heart rate change only the confidence and the list of reasons. The HRV check comes last and can
 * still discard an elevated result.
 */
#include "Aldercore/classification/CircadianClassifier.h"

#include "Aldercore/classification/DecimalText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace aldercore::CircadianClassifier {
namespace {

// Both minimums are inclusive: coverage of exactly 0.5 over three days is enough.
constexpr double kMinimumCoverage = 0.5;
constexpr std::int64_t kMinimumNights = 3;
constexpr double kMarkedShiftHours = 2.0;
constexpr double kShiftHours = 1.0;
constexpr double kStepVariabilityLimit = 0.5;
constexpr double kDampenedRhythmLimit = 0.5;
constexpr double kRestingHeartRateLimit = 5.0;
// Agreement raises 0.6 to 0.69 and 0.7 to 0.805, both under the cap.
constexpr double kCorroborationFactor = 1.15;
constexpr double kCorroboratedCap = 0.85;
// These factors multiply. A near-baseline result with all three warning signs falls from 0.5 to
// 0.5 · 0.7 · 0.8 · 0.8 = 0.224 before coverage is applied.
constexpr double kStepDampening = 0.7;
constexpr double kSignalDampening = 0.8;

StateClassification result(const CircadianFeatures& features, BipolarState state, double confidence,
                           std::vector<std::string> reasons) {
  StateClassification classification;
  classification.date = features.date;
  classification.predictedState = state;
  classification.confidence = confidence;
  classification.reasons = std::move(reasons);
  classification.source = ClassificationSource::algorithmic;
  return classification;
}

// Keeps the date, so the day still has an entry, with confidence 0 and a single reason.
StateClassification undecided(const CircadianFeatures& features, std::string reason) {
  return result(features, BipolarState::unknown, 0.0, {std::move(reason)});
}

struct Phase {
  BipolarState state;
  double confidence;
  std::string reason;
};

// A not-a-number deviation fails every comparison and reads as near baseline.
Phase phaseDecision(double hours) {
  // The text is rounded but the comparisons use the raw value: 1.96 reads "+2.0h" yet stays in the
  // milder band.
  const std::string number = DecimalText::oneDecimal(hours);
  // The marked limit must be tested before the smaller one, which a shift of 2.5 would also meet.
  // Both limits are inclusive.
  if (hours >= kMarkedShiftHours) {
    return {BipolarState::moderateDepression, 0.7,
            "Circadian phase markedly delayed (+" + number + "h)"};
  }
  if (hours >= kShiftHours) {
    return {BipolarState::dysthymia, 0.6, "Circadian phase delayed (+" + number + "h)"};
  }
  if (hours <= -kMarkedShiftHours) {
    // No sign is added here, because a negative number brings its own minus.
    return {BipolarState::mania, 0.7, "Circadian phase markedly advanced (" + number + "h)"};
  }
  if (hours <= -kShiftHours) {
    return {BipolarState::hypomania, 0.6, "Circadian phase advanced (" + number + "h)"};
  }
  return {BipolarState::euthymia, 0.5, "Circadian phase near baseline"};
}

double corroborated(double confidence) {
  return std::min(confidence * kCorroborationFactor, kCorroboratedCap);
}

bool isElevated(BipolarState state) {
  return state == BipolarState::mania || state == BipolarState::hypomania;
}

bool isDepressive(BipolarState state) {
  return state == BipolarState::dysthymia || state == BipolarState::moderateDepression;
}

}  // namespace

StateClassification classify(const CircadianFeatures& features, const HrvInput& hrv) {
  // Written as "not enough" rather than "less than" so that a not-a-number
  // coverage counts as insufficient instead of giving a not-a-number confidence.
  if (!(features.coverageNights >= kMinimumCoverage) || features.daysObserved < kMinimumNights) {
    return undecided(features, "Insufficient circadian coverage");
  }
  if (!features.phaseDeviationHours) return undecided(features, "No circadian phase estimate");

  Phase phase = phaseDecision(*features.phaseDeviationHours);
  // State and confidence are copied out before the reason is moved from `phase`.
  const BipolarState state = phase.state;
  double confidence = phase.confidence;
  std::vector<std::string> reasons = {std::move(phase.reason)};

  // Only a near-baseline state is weakened. A variability of exactly 0.5, or not a number, changes
  // nothing.
  if (state == BipolarState::euthymia && features.stepVariabilityCV &&
      *features.stepVariabilityCV > kStepVariabilityLimit) {
    confidence *= kStepDampening;
    reasons.push_back("Elevated step-count variability (possible early destabilization)");
  }

  if (features.activity) {
    const double amplitude = features.activity->relativeAmplitude;
    // Negative or non-finite amplitudes are ignored, while 0, a completely flat rhythm, counts as
    // dampened. An elevated state is left as it is.
    if (std::isfinite(amplitude) && amplitude >= 0.0 && amplitude < kDampenedRhythmLimit) {
      if (isDepressive(state)) {
        confidence = corroborated(confidence);
        reasons.push_back("Dampened activity rhythm (relative amplitude " +
                          DecimalText::oneDecimal(amplitude) + ") corroborates");
      } else if (state == BipolarState::euthymia) {
        confidence *= kSignalDampening;
        reasons.push_back("Dampened activity rhythm (possible early destabilization)");
      }
    }
  }

  // A rise of exactly 5 counts, and an infinite one is ignored. It supports an elevated state,
  // weakens a near-baseline one and leaves a depressive one unchanged.
  if (features.restingHRDeviationBpm && std::isfinite(*features.restingHRDeviationBpm) &&
      *features.restingHRDeviationBpm >= kRestingHeartRateLimit) {
    const double deviation = *features.restingHRDeviationBpm;
    if (isElevated(state)) {
      reasons.push_back("Resting heart rate elevated " + DecimalText::oneDecimal(deviation) +
                        " bpm over baseline corroborates");
      confidence = corroborated(confidence);
    } else if (state == BipolarState::euthymia) {
      confidence *= kSignalDampening;
      reasons.push_back("Resting heart rate elevated over baseline (possible early activation)");
    }
  }

  // Unlike the daily classifier, only the hold-back reason is kept.
  if (isElevated(state) && hrv.kind() == HrvInput::Kind::missing) {
    // Replaces the whole result, so reasons and confidence gathered above are dropped.
    return undecided(features,
                     "HRV missing near " + std::string(rawValue(state)) + " boundary; held back");
  }
  // Coverage scales last, after the cap: 0.805 with coverage 0.5 gives 0.4025.
  return result(features, state, features.coverageNights * confidence, std::move(reasons));
}

}  // namespace aldercore::CircadianClassifier
