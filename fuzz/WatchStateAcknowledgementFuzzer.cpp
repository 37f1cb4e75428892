// The watch's receipt of a state snapshot: decodes the input and checks the round trip.
#include "Aldercore/stores/WatchStateAcknowledgement.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::WatchStateAcknowledgement>(data, size);
}
