#include "Aldercore/evidence/SignalEvidenceLabel.h"
#include "Aldercore/evidence/SignalEvidenceObservation.h"
#include "Aldercore/evidence/SignalEvidenceResult.h"
#include "Aldercore/evidence/SignalPairAssociation.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace aldercore {
namespace {

const JSONEncoder& encoder() { return JSONCoders::encoder(); }
const JSONDecoder& decoder() { return JSONCoders::decoder(); }

TEST(SignalEvidenceJSONTest, InputsUseTheFieldNamesAndTheStateRawValue) {
  const SignalEvidenceObservation observation{"2024-02-28", "watch", "restingHR", 61.5};
  EXPECT_EQ(encoder().encode(observation),
            R"({"date":"2024-02-28","sourceID":"watch","signalID":"restingHR","value":61.5})");
  EXPECT_EQ(decoder().decode<SignalEvidenceObservation>(encoder().encode(observation)),
            observation);
  const SignalEvidenceLabel label{"2024-02-29", BipolarState::moderateDepression};
  EXPECT_EQ(encoder().encode(label), R"({"date":"2024-02-29","state":"Moderate Depression"})");
  EXPECT_EQ(decoder().decode<SignalEvidenceLabel>(encoder().encode(label)), label);

  const std::vector<std::pair<std::string, std::string>> rejected = {
      {"a value written as text",
       R"({"date":"2024-02-28","sourceID":"watch","signalID":"restingHR","value":"61.5"})"},
      {"no signal", R"({"date":"2024-02-28","sourceID":"watch","value":61.5})"},
  };
  for (const auto& [name, json] : rejected) {
    SCOPED_TRACE(name);
    EXPECT_THROW(decoder().decode<SignalEvidenceObservation>(json), DecodingError);
  }
  EXPECT_THROW(decoder().decode<SignalEvidenceLabel>(R"({"date":"2024-02-29","state":"Low"})"),
               DecodingError);
}

TEST(SignalEvidenceJSONTest, ResultsRoundTripAndOmitAbsentStrongestFields) {
  const SignalEvidenceResult observed{
      .sourceID = "watch",
      .status = SignalEvidenceStatus::associationObserved,
      .observedDays = 40,
      .overlappingDays = 30,
      .evaluatedSignals = 1,
      .strongestSignalID = "restingHR",
      .strongestComparison = SignalEvidenceComparison::depressedVsEuthymia,
      .standardizedDifference = -1.25,
      .strongestLagDays = 3,
      .associations = {{.signalID = "restingHR",
                        .comparison = SignalEvidenceComparison::depressedVsEuthymia,
                        .lagDays = 3,
                        .pairedDays = 24,
                        .coverage = 0.8,
                        .referenceDays = 14,
                        .comparisonDays = 10,
                        .standardizedDifference = -1.25,
                        .confidenceInterval = {-2.1, -0.4},
                        .pValue = 0.0061,
                        .adjustedPValue = 0.0244}},
      .unevaluated = {{"restingHR", SignalEvidenceComparison::psychosisVsEuthymia, 0,
                       "insufficient_samples"}},
  };
  const std::string text = encoder().encode(observed);
  EXPECT_EQ(
      text,
      R"({"sourceID":"watch","status":"associationObserved","observedDays":40,"overlappingDays":30,)"
      R"("evaluatedSignals":1,"strongestSignalID":"restingHR","strongestComparison":"depressedVsEuthymia",)"
      R"("standardizedDifference":-1.25,"strongestLagDays":3,"associations":[{"signalID":"restingHR",)"
      R"("comparison":"depressedVsEuthymia","lagDays":3,"pairedDays":24,"coverage":0.8,"referenceDays":14,)"
      R"("comparisonDays":10,"standardizedDifference":-1.25,"confidenceInterval":{"lowerBound":-2.1,)"
      R"("upperBound":-0.4},"pValue":0.0061,"adjustedPValue":0.0244}],"unevaluated":[{"signalID":"restingHR",)"
      R"("comparison":"psychosisVsEuthymia","lagDays":0,"reason":"insufficient_samples"}]})");
  EXPECT_EQ(decoder().decode<SignalEvidenceResult>(text), observed);

  SignalEvidenceResult noData;
  noData.sourceID = "phone";
  EXPECT_EQ(encoder().encode(noData),
            R"({"sourceID":"phone","status":"noData","observedDays":0,"overlappingDays":0,)"
            R"("evaluatedSignals":0,"associations":[],"unevaluated":[]})");
  EXPECT_THROW(decoder().decode<SignalEvidenceResult>(
                   R"({"sourceID":"phone","status":"none","observedDays":0,"overlappingDays":0,)"
                   R"("evaluatedSignals":0,"associations":[],"unevaluated":[]})"),
               DecodingError);
}

TEST(SignalEvidenceJSONTest, PairAssociationsUseTheFieldNames) {
  const SignalPairAssociation pair{"phone", "steps", "watch", "restingHR", 12, -0.5245};
  const std::string text = encoder().encode(pair);
  EXPECT_EQ(text, R"({"firstSourceID":"phone","firstSignalID":"steps","secondSourceID":"watch",)"
                  R"("secondSignalID":"restingHR","pairedDays":12,"spearmanRho":-0.5245})");
  EXPECT_EQ(decoder().decode<SignalPairAssociation>(text), pair);
}

}  // namespace
}  // namespace aldercore
