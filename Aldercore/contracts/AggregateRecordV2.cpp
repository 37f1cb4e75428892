#include "Aldercore/contracts/AggregateRecordV2.h"

#include "Aldercore/contracts/AggregateIdentity.h"

namespace aldercore {

AggregateRecordV2::AggregateRecordV2(std::string date, Instant capturedAt, DataType dataType,
                                     double value, std::string unit, std::string originId,
                                     std::optional<std::int64_t> sampleCount,
                                     std::optional<double> quality,
                                     std::optional<std::string> replacesUpstreamRecordId)
    : upstreamRecordId(dailyIdentity(date, dataType, value, unit, sampleCount, quality,
                                     replacesUpstreamRecordId)),
      date(std::move(date)),
      capturedAt(capturedAt),
      dataType(dataType),
      value(value),
      unit(std::move(unit)),
      sampleCount(sampleCount),
      quality(quality),
      replacesUpstreamRecordId(std::move(replacesUpstreamRecordId)),
      originId(std::move(originId)) {}

AggregateRecordV2 AggregateRecordV2::deleting(std::string date, Instant capturedAt,
                                              DataType dataType, std::string originId,
                                              std::optional<std::string> replacesUpstreamRecordId) {
  AggregateRecordV2 record;
  record.upstreamRecordId = dailyDeletionIdentity(date, dataType, replacesUpstreamRecordId);
  record.date = std::move(date);
  record.capturedAt = capturedAt;
  record.dataType = dataType;
  record.replacesUpstreamRecordId = std::move(replacesUpstreamRecordId);
  record.deleted = true;
  record.originId = std::move(originId);
  return record;
}

std::string AggregateRecordV2::dailyIdentity(
    std::string_view date, DataType dataType, double value, std::string_view unit,
    std::optional<std::int64_t> sampleCount, std::optional<double> quality,
    std::optional<std::string_view> replacesUpstreamRecordId) {
  return AggregateIdentity::dailyIdentity(date, rawValue(dataType), value, unit, sampleCount,
                                          quality, replacesUpstreamRecordId);
}

std::string AggregateRecordV2::dailyDeletionIdentity(
    std::string_view date, DataType dataType,
    std::optional<std::string_view> replacesUpstreamRecordId) {
  return AggregateIdentity::dailyDeletionIdentity(date, rawValue(dataType),
                                                  replacesUpstreamRecordId);
}

AggregateRecordV2 AggregateRecordV2::replacing(std::string_view previousId) const {
  if (deleted == true) {
    return deleting(date, capturedAt, dataType, originId, std::string(previousId));
  }
  return AggregateRecordV2(date, capturedAt, dataType, value.value_or(0.0), unit.value_or(""),
                           originId, sampleCount, quality, std::string(previousId));
}

std::string AggregateRecordV2::baseContentIdentity() const {
  if (deleted == true) return dailyDeletionIdentity(date, dataType);
  return dailyIdentity(date, dataType, value.value_or(0.0), unit.value_or(""), sampleCount,
                       quality);
}

}  // namespace aldercore
