// A signal-processing contract: decodes the input and checks the round trip.
#include "Aldercore/contracts/SignalProcessingContract.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::SignalProcessingContract>(data, size);
}
