#include "Aldercore/contracts/AggregateRecordV2.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <cstdint>
#include <optional>
#include <string>

namespace aldercore::tool {
namespace {

using DataType = AggregateRecordV2::DataType;

// The content of a value record, under the record's own keys.
struct ValueArguments {
  std::string date;
  DataType dataType = DataType::motionActiveMinutesDaily;
  double value = 0.0;
  std::string unit;
  std::optional<std::int64_t> sampleCount;
  std::optional<double> quality;
  std::optional<std::string> replacesUpstreamRecordId;

  static constexpr auto codingFields = fields(
      field("date", &ValueArguments::date, kDayKey), field("dataType", &ValueArguments::dataType),
      field("value", &ValueArguments::value), field("unit", &ValueArguments::unit),
      field("sampleCount", &ValueArguments::sampleCount),
      field("quality", &ValueArguments::quality),
      field("replacesUpstreamRecordId", &ValueArguments::replacesUpstreamRecordId));
};

// The content of a deletion: "deleted" is true, as in the record.
struct DeletionArguments {
  std::string date;
  DataType dataType = DataType::motionActiveMinutesDaily;
  bool deleted = false;
  std::optional<std::string> replacesUpstreamRecordId;

  static constexpr auto codingFields =
      fields(field("date", &DeletionArguments::date, kDayKey),
             field("dataType", &DeletionArguments::dataType),
             field("deleted", &DeletionArguments::deleted),
             field("replacesUpstreamRecordId", &DeletionArguments::replacesUpstreamRecordId));
};

std::string run(const Document& document, const Invocation&) {
  if (document.hasKey("deleted")) {
    const auto arguments = decodeArguments<DeletionArguments>(document);
    if (!arguments.deleted) {
      throw DecodingError(DecodingError::Kind::dataCorrupted, "deleted",
                          "a value record has no \"deleted\" key; a deletion has true");
    }
    return encodeResult(AggregateRecordV2::dailyDeletionIdentity(
        arguments.date, arguments.dataType, arguments.replacesUpstreamRecordId));
  }
  const auto arguments = decodeArguments<ValueArguments>(document);
  return encodeResult(AggregateRecordV2::dailyIdentity(
      arguments.date, arguments.dataType, arguments.value, arguments.unit, arguments.sampleCount,
      arguments.quality, arguments.replacesUpstreamRecordId));
}

// The fields of each form the document may take.
std::string inputFields() {
  return "A value record:\n" + jsonFieldList<ValueArguments>() + "A deletion:\n" +
         jsonFieldList<DeletionArguments>();
}

}  // namespace

extern const Subcommand kAggregateIdCommand = {
    .name = "aggregate-id",
    .summary = "the content-derived id of a daily aggregate record",
    .help = R"help(The id a daily aggregate record's content gives: "daily:<date>:<dataType>:" and
the SHA-256 of a key text in which numbers appear as their exact bit patterns, so
re-sending a value keeps its id and any change gives a new one. A deletion
("deleted": true, no value or unit) gives its "daily-delete:" id.

Value:     {"date": "yyyy-MM-dd", "dataType": string, "value": number, "unit": string,
            "sampleCount": integer, "quality": number, "replacesUpstreamRecordId": string}
Deletion:  {"date": ..., "dataType": ..., "deleted": true, "replacesUpstreamRecordId": ...}
Output:    the id, a string

Example:
  $ echo '{"date":"2026-03-01","dataType":"photo_count_daily","value":12,"unit":"count"}' | aldercore aggregate-id
  "daily:2026-03-01:photo_count_daily:5e267abd9ba332b094c6cad6f2a0b907eb6f20a4f5f530d5d2c7a9019864bf58"
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<ValueArguments, DeletionArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
