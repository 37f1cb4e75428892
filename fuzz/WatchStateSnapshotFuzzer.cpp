// A phone-to-watch state snapshot: decodes the input and checks the round trip.
#include "Aldercore/stores/WatchStateSnapshot.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::WatchStateSnapshot>(data, size);
}
