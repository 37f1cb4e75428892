#include "Aldercore/foundations/StateClassification.h"

#include "Aldercore/foundations/WholePercent.h"

namespace aldercore {

std::int64_t StateClassification::confidencePercent() const {
  return wholePercent(confidence).value_or(0);
}

void StateClassification::encode(KeyedEncodingContainer& container) const {
  container.encode("date", date);
  container.encode("predictedState", predictedState);
  container.encode("confidence", confidence);
  container.encode("reasons", reasons);
  container.encode("source", source);
  container.encodeIfPresent("isConfirmed", isConfirmed);
  container.encodeIfPresent("selfReportConfidence", selfReportConfidence);
  container.encodeIfPresent("selfReportNotes", selfReportNotes);
  container.encodeIfPresent("isValidated", isValidated);
}

StateClassification StateClassification::decode(const KeyedDecodingContainer& container) {
  StateClassification result;
  result.date = container.decode<std::string>("date");
  result.predictedState = container.decode<BipolarState>("predictedState");
  result.confidence = container.decode<double>("confidence");
  result.reasons = container.decode<std::vector<std::string>>("reasons");
  result.source = container.decode<ClassificationSource>("source");
  result.isConfirmed = container.decodeIfPresent<bool>("isConfirmed");
  result.selfReportConfidence = container.decodeIfPresent<std::int64_t>("selfReportConfidence");
  result.selfReportNotes = container.decodeIfPresent<std::string>("selfReportNotes");
  result.isValidated = container.decodeIfPresent<bool>("isValidated");
  return result;
}

}  // namespace aldercore
