/*
 * Writes and reads a prediction as three keyed fields; the key strings in both methods must match
 * each other and the header's field list.
 */
#include "Aldercore/classification/Prediction.h"

namespace aldercore {

void Prediction::encode(KeyedEncodingContainer& container) const {
  container.encode("date", date);
  container.encode("predictedState", predictedState);
  container.encode("probability", probability);
}

Prediction Prediction::decode(const KeyedDecodingContainer& container) {
  // Defaults are overwritten field by field below.
  Prediction prediction;
  prediction.date = container.decode<std::string>("date");
  prediction.predictedState = container.decode<BipolarState>("predictedState");
  prediction.probability = container.decode<double>("probability");
  return prediction;
}

}  // namespace aldercore
