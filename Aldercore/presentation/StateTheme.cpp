#include "Aldercore/presentation/StateTheme.h"

#include "Aldercore/foundations/WholePercent.h"

namespace aldercore::StateTheme {

NamedColor accentColor(BipolarState state) {
  switch (state) {
    case BipolarState::psychosis:
      return NamedColor::purple;
    case BipolarState::mixedEpisode:
      return NamedColor::pink;
    case BipolarState::mania:
      return NamedColor::red;
    case BipolarState::hypomania:
      return NamedColor::orange;
    case BipolarState::euthymia:
      return NamedColor::green;
    case BipolarState::dysthymia:
      return NamedColor::teal;
    case BipolarState::moderateDepression:
      return NamedColor::blue;
    case BipolarState::severeDepression:
      return NamedColor::indigo;
    case BipolarState::unknown:
      return NamedColor::gray;
  }
  return NamedColor::gray;
}

std::string_view glyph(BipolarState state) {
  switch (state) {
    case BipolarState::psychosis:
      return "\u2726";
    case BipolarState::mixedEpisode:
      return "\u2194";
    case BipolarState::mania:
      return "\u2191";
    case BipolarState::hypomania:
      return "\u2197";
    case BipolarState::euthymia:
      return "\u2022";
    case BipolarState::dysthymia:
      return "\u2198";
    case BipolarState::moderateDepression:
      return "\u2193";
    case BipolarState::severeDepression:
      return "\u21CA";
    case BipolarState::unknown:
      return "?";
  }
  return "?";
}

std::string_view shortCode(BipolarState state) {
  switch (state) {
    case BipolarState::psychosis:
      return "PSY";
    case BipolarState::mixedEpisode:
      return "MIX";
    case BipolarState::mania:
      return "MAN";
    case BipolarState::hypomania:
      return "HYP";
    case BipolarState::euthymia:
      return "EUT";
    case BipolarState::dysthymia:
      return "DYS";
    case BipolarState::moderateDepression:
      return "MOD";
    case BipolarState::severeDepression:
      return "SEV";
    case BipolarState::unknown:
      return "?";
  }
  return "?";
}

std::string accessibilityLabel(BipolarState state) {
  std::string label(glyph(state));
  label += ' ';
  label += rawValue(state);
  return label;
}

std::string accessibilityValue(std::optional<double> confidence,
                               const std::optional<std::string>& source) {
  std::vector<std::string> parts;
  if (confidence) {
    if (const auto percent = wholePercent(*confidence)) {
      parts.push_back("Confidence " + std::to_string(*percent) + " percent");
    }
  }
  if (source && !source->empty()) parts.push_back("Source " + *source);
  if (parts.empty()) return "No additional details";
  std::string text = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) text += ", " + parts[i];
  return text;
}

const std::vector<BipolarState>& elevatedStates() {
  static const std::vector<BipolarState> states = {BipolarState::psychosis,
                                                   BipolarState::mixedEpisode, BipolarState::mania,
                                                   BipolarState::hypomania};
  return states;
}

const std::vector<BipolarState>& stableStates() {
  static const std::vector<BipolarState> states = {BipolarState::euthymia};
  return states;
}

const std::vector<BipolarState>& depressedStates() {
  static const std::vector<BipolarState> states = {
      BipolarState::dysthymia, BipolarState::moderateDepression, BipolarState::severeDepression};
  return states;
}

}  // namespace aldercore::StateTheme
