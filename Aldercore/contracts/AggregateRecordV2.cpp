#include "Aldercore/contracts/AggregateRecordV2.h"

#include "Aldercore/contracts/AggregateIdentity.h"

namespace aldercore {

// The parameters are named apart from the fields they fill, which they would shadow.
AggregateRecordV2::AggregateRecordV2(std::string day, Instant captured, DataType type,
                                     double amount, std::string unitName, std::string origin,
                                     std::optional<std::int64_t> samples,
                                     std::optional<double> qualityScore,
                                     std::optional<std::string> replaces)
    : upstreamRecordId(dailyIdentity(day, type, amount, unitName, samples, qualityScore, replaces)),
      date(std::move(day)),
      capturedAt(captured),
      dataType(type),
      value(amount),
      unit(std::move(unitName)),
      sampleCount(samples),
      quality(qualityScore),
      replacesUpstreamRecordId(std::move(replaces)),
      originId(std::move(origin)) {}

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
