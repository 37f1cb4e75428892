#include "Aldercore/presentation/CrisisSupport.h"
#include "Aldercore/presentation/StateTheme.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace aldercore {
namespace {

TEST(StateThemeTest, AccessibilityValueJoinsThePartsThatAreGiven) {
  struct Row {
    const char* name;
    std::optional<double> confidence;
    std::optional<std::string> source;
    const char* expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Row rows[] = {
      {"both parts", 0.724, "watch", "Confidence 72 percent, Source watch"},
      {"halves round away from zero", 0.125, std::nullopt, "Confidence 13 percent"},
      {"zero", 0.0, std::nullopt, "Confidence 0 percent"},
      {"one", 1.0, std::nullopt, "Confidence 100 percent"},
      {"an empty source adds nothing", std::nullopt, "", "No additional details"},
      {"source alone", std::nullopt, "phone", "Source phone"},
      {"nothing at all", std::nullopt, std::nullopt, "No additional details"},
      {"a confidence that is not a number adds nothing", nan, "phone", "Source phone"},
      {"a huge confidence is clamped, not undefined", 1e300, std::nullopt,
       "Confidence 9223372036854775807 percent"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(StateTheme::accessibilityValue(row.confidence, row.source), row.expected);
  }
}

TEST(StateThemeTest, EveryStateHasItsSymbolCodeAndLabel) {
  struct Row {
    BipolarState state;
    const char* glyph;
    const char* code;
    const char* label;
  };
  // The symbols by code point, so that the expectation does not share the source's literals.
  const Row rows[] = {
      {BipolarState::psychosis, "\u2726", "PSY", "\u2726 Psychosis"},
      {BipolarState::mixedEpisode, "\u2194", "MIX", "\u2194 Mixed Episode"},
      {BipolarState::mania, "\u2191", "MAN", "\u2191 Mania"},
      {BipolarState::hypomania, "\u2197", "HYP", "\u2197 Hypomania"},
      {BipolarState::euthymia, "\u2022", "EUT", "\u2022 Euthymia"},
      {BipolarState::dysthymia, "\u2198", "DYS", "\u2198 Dysthymia"},
      {BipolarState::moderateDepression, "\u2193", "MOD", "\u2193 Moderate Depression"},
      {BipolarState::severeDepression, "\u21CA", "SEV", "\u21CA Severe Depression"},
      {BipolarState::unknown, "?", "?", "? Unknown"},
  };
  std::set<BipolarState> covered;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(StateTheme::glyph(row.state), row.glyph);
    EXPECT_EQ(StateTheme::shortCode(row.state), row.code);
    EXPECT_EQ(StateTheme::accessibilityLabel(row.state), row.label);
    covered.insert(row.state);
  }
  EXPECT_EQ(covered.size(), allCases<BipolarState>().size()) << "a state has no row here";
}

TEST(StateThemeTest, GroupingsCoverEveryKnownStateOnce) {
  std::multiset<BipolarState> grouped;
  for (const auto* group : {&StateTheme::elevatedStates(), &StateTheme::stableStates(),
                            &StateTheme::depressedStates()}) {
    grouped.insert(group->begin(), group->end());
  }
  EXPECT_EQ(grouped, std::multiset<BipolarState>(canonicalOrder().begin(), canonicalOrder().end()));
  EXPECT_EQ(StateTheme::elevatedStates().back(), BipolarState::hypomania);
}

TEST(StateThemeTest, DarkColoursAreNoDarkerThanLightOnes) {
  // A dark palette needs colours at least as bright to stay readable.
  for (const BipolarState state : allCases<BipolarState>()) {
    SCOPED_TRACE(rawValue(state));
    const NamedColor color = StateTheme::accentColor(state);
    const SRGBColor light = lightAppearance(color);
    const SRGBColor dark = darkAppearance(color);
    EXPECT_GE(dark.red + dark.green + dark.blue, light.red + light.green + light.blue);
  }
  EXPECT_EQ(StateTheme::accentColor(BipolarState::mixedEpisode), NamedColor::pink);
}

TEST(CrisisSupportTest, OffersResourcesForThreeStatesOnly) {
  for (const BipolarState state : allCases<BipolarState>()) {
    SCOPED_TRACE(rawValue(state));
    const bool expected = state == BipolarState::psychosis || state == BipolarState::mixedEpisode ||
                          state == BipolarState::severeDepression;
    EXPECT_EQ(CrisisSupport::isCrisisState(state), expected);
  }
}

}  // namespace
}  // namespace aldercore
