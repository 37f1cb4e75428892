// One line of the evaluation log: decodes the input and checks the round trip.
#include "Aldercore/stores/DogfoodLog.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::DogfoodLog::Event>(data, size);
}
