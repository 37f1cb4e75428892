// A self-report: decodes the input and checks the round trip.
#include "Aldercore/foundations/SelfReportData.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::SelfReportData>(data, size);
}
