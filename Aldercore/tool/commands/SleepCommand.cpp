#include "Aldercore/circadian/SleepConsolidator.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

struct SessionArguments {
  std::vector<SleepInterval> intervals;
  Calendar calendar = Calendar::utc();
  double gapMergeMinutes = 0.0;

  static constexpr auto codingFields =
      fields(field("intervals", &SessionArguments::intervals),
             field("calendar", &SessionArguments::calendar),
             field("gapMergeMinutes", &SessionArguments::gapMergeMinutes));
};

struct StageArguments {
  std::vector<SleepStageInterval> intervals;
  // Names the day on which an episode ends, not the one on which it starts: sleep from 23:00 on
  // January 14 to 06:00 on January 15 is found under 2024-01-15.
  std::string date;
  Calendar calendar = Calendar::utc();
  double gapMergeMinutes = 0.0;

  static constexpr auto codingFields = fields(
      field("intervals", &StageArguments::intervals), field("date", &StageArguments::date, kDayKey),
      field("calendar", &StageArguments::calendar),
      field("gapMergeMinutes", &StageArguments::gapMergeMinutes));
};

std::string run(const Document& document, const Invocation&) {
  // Tested on the raw document, since the argument type depends on the answer. Adding a "date"
  // field to SessionArguments would make that form unreachable.
  if (document.hasKey("date")) {
    const auto arguments = decodeArguments<StageArguments>(document);
    return encodeResult(SleepConsolidator::stageMinutes(
        arguments.intervals, arguments.date, arguments.calendar, arguments.gapMergeMinutes));
  }
  const auto arguments = decodeArguments<SessionArguments>(document);
  // In the help's example the fragments are 10 minutes apart, within the 15 allowed, and become
  // one session. Asleep time leaves the gap out, 120 + 290 = 410 minutes, while the midpoint is
  // taken over the whole span from 23:00 to 06:00, which is 02:30 or 150 minutes after midnight.
  // With a gap of 5 there would be two sessions.
  return encodeResult(SleepConsolidator::consolidate(arguments.intervals, arguments.calendar,
                                                     arguments.gapMergeMinutes));
}

// The fields of each form the document may take.
std::string inputFields() {
  return "Sessions:\n" + jsonFieldList<SessionArguments>() + "Stage minutes:\n" +
         jsonFieldList<StageArguments>();
}

}  // namespace

extern const Subcommand kSleepCommand = {
    .name = "sleep",
    .summary = "sleep sessions from asleep intervals, or a night's minutes per stage",
    .help = R"help(Joins sleep fragments no more than "gapMergeMinutes" apart (overlapping ones
always) into episodes, each attributed to the day it ends on in the calendar's time
zone, counting overlapping time once.

Sessions:       {"intervals": [SleepInterval {"start", "end"}, ...],
                 "calendar": "Europe/Berlin", "gapMergeMinutes": number}
                gives [SleepSession {"date", "midSleepMinutes", "asleepMinutes"}, ...],
                one per episode in order of start.
Stage minutes:  {"intervals": [SleepStageInterval {"start", "end", "stage"}, ...],
                 "date": "yyyy-MM-dd", "calendar": ..., "gapMergeMinutes": number}
                gives {"<stage>": whole minutes, ...} over the episodes that end on
                that day.
Instants are ISO 8601 texts such as "2024-01-15T06:00:00+01:00"; the calendar is
the IANA name of its time zone.

Example:
  $ echo '{"intervals":[{"start":"2024-01-14T23:00:00+01:00","end":"2024-01-15T01:00:00+01:00"},{"start":"2024-01-15T01:10:00+01:00","end":"2024-01-15T06:00:00+01:00"}],"calendar":"Europe/Berlin","gapMergeMinutes":15}' | aldercore sleep
  [{"date":"2024-01-15","midSleepMinutes":150.0,"asleepMinutes":410.0}]
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<SessionArguments, StageArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
