// The server's two replies about aggregates, a batch's and a source deletion's: the
// input is decoded as each, and each that decodes must survive the round trip.
#include "Aldercore/contracts/AggregateBatchV2Response.h"
#include "Aldercore/contracts/AggregateSourceDeleteResponse.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  aldercore::fuzz::checkRoundTrip<aldercore::AggregateBatchV2Response>(data, size);
  return aldercore::fuzz::checkRoundTrip<aldercore::AggregateSourceDeleteResponse>(data, size);
}
