#include "Aldercore/evidence/TrendUtils.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore::tool {
namespace {

// One dated item of a trend: its instant under "date" and its metrics under any other
// keys, each a number.
struct TrendItem {
  Instant date;
  // The transparent comparator std::less<> lets find take a string_view without building a
  // std::string for each lookup.
  std::map<std::string, double, std::less<>> values;

  double value(std::string_view key) const {
    const auto found = values.find(key);
    // NaN marks a missing metric because 0 would pass for a real measurement. It also carries
    // through any sum it enters. For the metric named by valueKey, decodeAfterFields has already
    // ruled this case out.
    return found == values.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
  }

  void encode(KeyedEncodingContainer& container) const {
    container.encode("date", date);
    // Metrics follow the date in key order, as the map is sorted. A decoded item holds no "date"
    // among its values, so that key is written once.
    for (const auto& [key, number] : values) container.encode(key, number);
  }
  static TrendItem decode(const KeyedDecodingContainer& container) {
    TrendItem item;
    item.date = container.decode<Instant>("date");
    // Takes whatever keys the object has, so the metrics need no declaration. "date" must be
    // skipped, as it holds an instant and would not decode as a number.
    for (const std::string_view key : container.keys()) {
      if (key != "date") item.values.emplace(key, container.decode<double>(key));
    }
    return item;
  }

  static void schema(JSONSchemaContext& context) {
    context.member("type", "object");
    context.object("properties",
                   [&] { context.object("date", [&] { writeInstantTextSchema(context); }); });
    context.writer().writeKey("required");
    context.writer().beginArray();
    context.writer().writeString("date");
    context.writer().endArray();
    context.object("additionalProperties", [&] { context.member("type", "number"); });
    context.member("description", "an ISO 8601 \"date\" and metrics under any other keys");
  }
  static std::string schemaText() {
    return "{\"date\": ISO 8601 instant, \"<metric>\": number, ...}";
  }
};

struct TrendArguments {
  std::vector<TrendItem> data;
  // The optional fields stay empty when left out, so that the defaults can depend on one another:
  // the end falls back to now, and the start is counted back from the end.
  std::optional<Instant> start;
  std::optional<Instant> end;
  std::string valueKey;
  TrendAggregation aggregation = TrendAggregation::sum;
  std::optional<Instant> now;
  std::optional<Calendar> calendar;

  static constexpr auto codingFields =
      fields(field("data", &TrendArguments::data), field("start", &TrendArguments::start),
             field("end", &TrendArguments::end), field("valueKey", &TrendArguments::valueKey),
             field("aggregation", &TrendArguments::aggregation), field("now", &TrendArguments::now),
             field("calendar", &TrendArguments::calendar));

  // Every item must carry the metric, so that a misspelt key is not a silent 0.
  static void decodeAfterFields(const KeyedDecodingContainer& container, TrendArguments& decoded) {
    // The index is known only here, so the path is built up step by step, from the container to
    // "data" to the item, and the error can point at the exact element.
    const CodingPath data(container.path(), "data");
    for (std::size_t index = 0; index < decoded.data.size(); ++index) {
      // Stops at the first item without the metric. With "valueKey" given as "step" and items that
      // hold "steps", item 0 is reported. "date" is refused as well, since it is not kept among
      // the values. An empty list passes.
      if (decoded.data[index].values.contains(decoded.valueKey)) continue;
      const CodingPath item(data, index);
      throw DecodingError(DecodingError::Kind::keyNotFound, item.renderWithKey(decoded.valueKey),
                          "no value for the key \"" + decoded.valueKey + "\" of \"valueKey\"");
    }
  }
};

struct GapArguments {
  // Instants at 08:00 UTC on March 1 and 09:00 on March 3 become March 1, 2 and 3, each at 08:00.
  std::vector<Instant> dates;

  static constexpr auto codingFields = fields(field("dates", &GapArguments::dates));
};

std::string run(const Document& document, const Invocation&) {
  // "dates" wins over the trend form if a document has both.
  if (document.hasKey("dates")) {
    return encodeResult(TrendUtils::fillDateGaps(decodeArguments<GapArguments>(document).dates));
  }
  const auto arguments = decodeArguments<TrendArguments>(document);
  // Without "now" and "calendar" the result can depend on the clock and on the machine's time
  // zone, so give both for repeatable output. In the help's example March 1 to 31 spans 30 days
  // and is set against January 31 to March 1: 15 against 10 is (15 - 10) / 10, or 50 percent.
  return encodeResult(TrendUtils::calculateTrend(
      arguments.data, arguments.start, arguments.end, arguments.valueKey, arguments.aggregation,
      arguments.now.value_or(Instant::now()), arguments.calendar.value_or(Calendar::current())));
}

// The "dates" form gives instants; a trend's TrendResult holds none.
std::string resultSchema(const Invocation&) {
  return jsonSchemaDocument("trend result", [](JSONSchemaContext& context) {
    context.lenient([&] {
      context.member("type", "array");
      context.object("items", [&] { writeInstantTextSchema(context); });
    });
  });
}

// The fields of each form the document may take.
std::string inputFields() {
  return "A trend:\n" + jsonFieldList<TrendArguments>() + "Gaps filled:\n" +
         jsonFieldList<GapArguments>();
}

}  // namespace

// The schema and the field list name both argument forms; a form added to run has to be added to
// each of them.
extern const Subcommand kTrendCommand = {
    .name = "trend",
    .summary = "a metric over a period against the period before, or a gap-free day series",
    .help = R"help(The metric "valueKey" summed or averaged over [start, end] against the equally
long period just before it, as a whole-number percentage change; null when either
period has no item or the previous value is 0. "end" defaults to "now" (itself the
current time by default), "start" to 30 calendar days before the end in
"calendar" (the IANA name of a time zone, the system's by default).
With "dates" instead: every UTC day from the earliest to the latest instant, at
the earliest one's time of day.

Input:  {"data": [{"date": instant, "<metric>": number, ...}, ...], "start": instant,
        "end": instant, "valueKey": string, "aggregation": "sum" or "average",
        "now": instant, "calendar": string}
Output: TrendResult {"value", "label", "currentValue", "previousValue"} or null
"dates" input:  {"dates": [instant, ...]}
"dates" output: [instant, ...]

Example:
  $ echo '{"data":[{"date":"2024-02-10T12:00:00Z","steps":10},{"date":"2024-03-10T12:00:00Z","steps":15}],"start":"2024-03-01T00:00:00Z","end":"2024-03-31T00:00:00Z","valueKey":"steps","aggregation":"sum"}' | aldercore trend
  {"value":50,"label":"vs previous 30 days","currentValue":15.0,"previousValue":10.0}
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<TrendArguments, GapArguments>,
    .inputFields = inputFields,
    .resultSchema = resultSchema,
};

}  // namespace aldercore::tool
