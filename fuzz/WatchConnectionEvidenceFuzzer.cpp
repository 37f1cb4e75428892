// The stored phone-watch connection evidence: decodes the input and checks the round trip.
#include "Aldercore/stores/WatchConnectionEvidence.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::WatchConnectionEvidence>(data, size);
}
