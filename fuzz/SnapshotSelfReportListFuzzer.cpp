// A snapshot's self-report list: decodes the input, writes the reports back as an
// array and checks that it reads as the same reports and writes the same text
// again. The list has no encoding of its own, and the shared encoder writes instants
// in whole seconds, so a fractional observedAt comes back rounded toward the past.
#include "Aldercore/contracts/SnapshotSelfReportList.h"

#include "fuzz/RoundTrip.h"
#include <cmath>
#include <vector>

namespace {

using namespace aldercore;

std::vector<SnapshotSelfReport> inWholeSeconds(std::vector<SnapshotSelfReport> reports) {
  for (SnapshotSelfReport& report : reports) {
    if (report.observedAt) {
      report.observedAt = Instant::fromSecondsSinceReferenceDate(
          std::floor(report.observedAt->secondsSinceReferenceDate));
    }
  }
  return reports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const JSONDecoder& decoder = JSONCoders::decoder();
  const JSONEncoder& encoder = JSONCoders::encoder();

  std::optional<SnapshotSelfReportList> decoded;
  try {
    decoded.emplace(decoder.decode<SnapshotSelfReportList>(input));
  } catch (const DecodingError&) {
    return 0;
  }
  const std::string text = encoder.encode(decoded->reports);
  std::optional<SnapshotSelfReportList> again;
  try {
    again.emplace(decoder.decode<SnapshotSelfReportList>(text));
  } catch (const DecodingError& error) {
    fuzz::failRoundTrip(error.what(), input, text);
  }
  if (again->reports != inWholeSeconds(decoded->reports)) {
    fuzz::failRoundTrip("the decoded reports differ", input, text);
  }
  const std::string textAgain = encoder.encode(again->reports);
  if (textAgain != text) fuzz::failRoundTrip("the encoded texts differ", text, textAgain);
  return 0;
}
