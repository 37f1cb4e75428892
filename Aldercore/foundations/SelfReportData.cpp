#include "Aldercore/foundations/SelfReportData.h"

namespace aldercore {

void SelfReportData::encode(KeyedEncodingContainer& container) const {
  container.encode("state", state);
  container.encode("confidence", confidence);
  container.encodeIfPresent("notes", notes);
  container.encode("source", source);
  container.encodeIfPresent("keyword", keyword);
}

SelfReportData SelfReportData::decode(const KeyedDecodingContainer& container) {
  SelfReportData report;
  report.state = container.decode<BipolarState>("state");
  report.confidence = container.decode<std::int64_t>("confidence");
  report.notes = container.decodeIfPresent<std::string>("notes");
  report.source = container.decode<SelfReportSource>("source");
  report.keyword = container.decodeIfPresent<std::string>("keyword");
  return report;
}

}  // namespace aldercore
