// A sync response with its rejections: decodes the input and checks the round trip.
#include "Aldercore/contracts/SyncResponse.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::SyncResponse>(data, size);
}
