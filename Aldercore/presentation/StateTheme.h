#pragma once

#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/presentation/NamedColor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {

// How every interface shows a mood state: colour, one-character symbol, three-letter
// code, spoken label and detail text, and the three groupings of the states. Pure
// lookups, safe from any thread.
namespace StateTheme {

NamedColor accentColor(BipolarState state);
// One character: ✦ ↔ ↑ ↗ • ↘ ↓ ⇊, and "?" for unknown.
std::string_view glyph(BipolarState state);
// "PSY", "MIX", … "SEV", and "?" for unknown.
std::string_view shortCode(BipolarState state);
// The symbol, a space and the state's raw value ("⇊ Severe Depression").
std::string accessibilityLabel(BipolarState state);
// "Confidence 72 percent, Source watch", either part alone, or "No additional details".
// The confidence is a fraction rounded to a whole percent, halves away from zero;
// a confidence that is not a finite number adds no part.
std::string accessibilityValue(std::optional<double> confidence,
                               const std::optional<std::string>& source);

// Psychosis, mixed episode, mania, hypomania.
const std::vector<BipolarState>& elevatedStates();
// Euthymia.
const std::vector<BipolarState>& stableStates();
// Dysthymia, moderate depression, severe depression.
const std::vector<BipolarState>& depressedStates();

}  // namespace StateTheme
}  // namespace aldercore
