#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

namespace aldercore {
namespace {

TEST(BipolarStateTest, CanonicalOrderRunsFromThePsychoticPoleToTheDepressiveOneWithoutUnknown) {
  const std::vector<BipolarState> expected = {
      BipolarState::psychosis,          BipolarState::mixedEpisode,    BipolarState::mania,
      BipolarState::hypomania,          BipolarState::euthymia,        BipolarState::dysthymia,
      BipolarState::moderateDepression, BipolarState::severeDepression};
  EXPECT_EQ(canonicalOrder(), expected);
}

TEST(BipolarStateTest, StrictConstructionRoundTripsEveryRawValue) {
  for (const BipolarState state : allCases<BipolarState>()) {
    SCOPED_TRACE(rawValue(state));
    EXPECT_EQ(fromRawValue<BipolarState>(rawValue(state)), state);
    EXPECT_EQ(migrateLegacy(rawValue(state)), state);
  }
  EXPECT_EQ(rawValue(BipolarState::moderateDepression), "Moderate Depression");
}

TEST(BipolarStateTest, MigrateLegacyReadsAliasesRawValuesAndFallsBackToUnknown) {
  struct Row {
    const char* text;
    BipolarState expected;
  };
  const Row rows[] = {
      {"Manic", BipolarState::mania},
      {"Mania", BipolarState::mania},
      {"Hypomanic", BipolarState::hypomania},
      {"Euthymic", BipolarState::euthymia},
      {"Dysthymic", BipolarState::dysthymia},
      {"Major Depressive", BipolarState::severeDepression},
      {"Severe Depression", BipolarState::severeDepression},
      {"Unknown", BipolarState::unknown},
      {"", BipolarState::unknown},
      {"manic", BipolarState::unknown},
      {"MANIA", BipolarState::unknown},
      {" Mania", BipolarState::unknown},
      {"Euthymia ", BipolarState::unknown},
      {"Psychotic", BipolarState::unknown},
      {"Moderately Depressed", BipolarState::unknown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(migrateLegacy(row.text), row.expected);
  }
}

TEST(BipolarStateTest, JSONCarriesOnlyRawValues) {
  using States = std::vector<BipolarState>;
  EXPECT_EQ(JSONCoders::encoder().encode(States{BipolarState::mixedEpisode}),
            R"(["Mixed Episode"])");
  EXPECT_EQ(JSONCoders::decoder().decode<States>(R"(["Hypomania"])"),
            States{BipolarState::hypomania});
  EXPECT_THROW(JSONCoders::decoder().decode<States>(R"(["Manic"])"), DecodingError);
}

}  // namespace
}  // namespace aldercore
