// A baseline: decodes the input and checks the round trip.
#include "Aldercore/foundations/Baseline.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::Baseline>(data, size);
}
