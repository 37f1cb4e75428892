// A dashboard snapshot: decodes the input and checks the round trip. Rows that do
// not decode are dropped on the first reading, so the text written back holds only
// rows that read again.
#include "Aldercore/contracts/DashboardSnapshot.h"

#include "fuzz/RoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return aldercore::fuzz::checkRoundTrip<aldercore::DashboardSnapshot>(data, size);
}
