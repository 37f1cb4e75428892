#include "Aldercore/circadian/CircadianFeatures.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

// The raw inputs of one day's features; a list left out is empty.
struct BuildArguments {
  std::string date;
  std::optional<SleepSession> today;
  std::vector<SleepSession> window;
  std::optional<std::vector<std::optional<double>>> hourlySteps;
  std::vector<std::int64_t> dailyStepTotals;
  std::optional<std::int64_t> todayRestingHR;
  std::vector<std::int64_t> baselineRestingHRs;
  std::int64_t windowSize = 0;

  static constexpr auto codingFields =
      fields(field("date", &BuildArguments::date, kDayKey), field("today", &BuildArguments::today),
             field("window", &BuildArguments::window, kDefaulted),
             field("hourlySteps", &BuildArguments::hourlySteps),
             field("dailyStepTotals", &BuildArguments::dailyStepTotals, kDefaulted),
             field("todayRestingHR", &BuildArguments::todayRestingHR),
             field("baselineRestingHRs", &BuildArguments::baselineRestingHRs, kDefaulted),
             field("windowSize", &BuildArguments::windowSize));
};

struct PhaseArguments {
  std::optional<double> todayMidSleepMinutes;
  std::vector<double> baselineMidSleepMinutes;

  static constexpr auto codingFields =
      fields(field("todayMidSleepMinutes", &PhaseArguments::todayMidSleepMinutes),
             field("baselineMidSleepMinutes", &PhaseArguments::baselineMidSleepMinutes));
};

struct ActivityArguments {
  std::optional<std::vector<std::optional<double>>> hourlySteps;

  static constexpr auto codingFields =
      fields(field("hourlySteps", &ActivityArguments::hourlySteps));
};

struct StepsArguments {
  std::vector<std::int64_t> dailyTotals;

  static constexpr auto codingFields = fields(field("dailyTotals", &StepsArguments::dailyTotals));
};

struct HeartRateArguments {
  std::optional<std::int64_t> todayBpm;
  std::vector<std::int64_t> baselineBpms;

  static constexpr auto codingFields =
      fields(field("todayBpm", &HeartRateArguments::todayBpm),
             field("baselineBpms", &HeartRateArguments::baselineBpms));
};

constexpr std::array kOptions = {
    SubcommandOption{"--phase", "only the phase deviation from today's and the usual midpoints"},
    SubcommandOption{"--activity", "only the activity rhythm of 24 hourly values"},
    SubcommandOption{"--steps", "only the step variability of daily totals"},
    SubcommandOption{"--heart-rate", "only the resting heart rate over its baseline"},
};

// The day's hourly values in `hours`; a null hour is a missing one, and a day missing an
// hour has no curve, as in the Python module, where it is a NaN.
std::optional<std::span<const double>> hourly(
    const std::optional<std::vector<std::optional<double>>>& values, std::vector<double>& hours) {
  if (!values) return std::nullopt;
  hours.clear();
  for (const auto& value : *values) {
    if (!value) return std::nullopt;
    hours.push_back(*value);
  }
  return std::span<const double>(hours);
}

std::string run(const Document& document, const Invocation& invocation) {
  int chosen = 0;
  for (const SubcommandOption& option : kOptions) chosen += invocation.has(option.name) ? 1 : 0;
  if (chosen > 1) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                        "give at most one of --phase, --activity, --steps and --heart-rate");
  }
  if (invocation.has("--phase")) {
    const auto arguments = decodeArguments<PhaseArguments>(document);
    return encodeResult(CircadianFeatures::phaseDeviationHoursForMidSleep(
        arguments.todayMidSleepMinutes, arguments.baselineMidSleepMinutes));
  }
  if (invocation.has("--activity")) {
    const auto arguments = decodeArguments<ActivityArguments>(document);
    std::vector<double> hours;
    return encodeResult(CircadianFeatures::activityRhythm(hourly(arguments.hourlySteps, hours)));
  }
  if (invocation.has("--steps")) {
    const auto arguments = decodeArguments<StepsArguments>(document);
    return encodeResult(CircadianFeatures::stepVariabilityCVForDailyTotals(arguments.dailyTotals));
  }
  if (invocation.has("--heart-rate")) {
    const auto arguments = decodeArguments<HeartRateArguments>(document);
    return encodeResult(CircadianFeatures::restingHRDeviationBpmForToday(arguments.todayBpm,
                                                                         arguments.baselineBpms));
  }
  const auto arguments = decodeArguments<BuildArguments>(document);
  std::vector<double> hours;
  return encodeResult(CircadianFeatures::build(arguments.date, arguments.today, arguments.window,
                                               hourly(arguments.hourlySteps, hours),
                                               arguments.dailyStepTotals, arguments.todayRestingHR,
                                               arguments.baselineRestingHRs, arguments.windowSize));
}

// The fields of each form the document may take.
std::string inputFields() {
  return "Features:\n" + jsonFieldList<BuildArguments>() + "With --phase:\n" +
         jsonFieldList<PhaseArguments>() + "With --activity:\n" +
         jsonFieldList<ActivityArguments>() + "With --steps:\n" + jsonFieldList<StepsArguments>() +
         "With --heart-rate:\n" + jsonFieldList<HeartRateArguments>();
}

}  // namespace

extern const Subcommand kCircadianFeaturesCommand = {
    .name = "circadian-features",
    .summary = "a day's circadian features from sleep sessions, activity, steps and heart rates",
    .help = R"help(Builds the features the circadian classifier reads from raw inputs: last
night's sleep midpoint against the circular mean of the window's midpoints (hours,
positive = later), the circular spread of the midpoints and the population spread
of the asleep minutes, the activity rhythm of the day's 24 hourly values (windows
wrap past hour 23), the variability of daily step totals, today's resting heart
rate over the mean of the baseline values, and the share of the expected nights
("windowSize") that have a session. A feature whose inputs are missing is left
out; a day whose hourly values hold a null (a missing hour) has no activity rhythm.
Sessions are what `aldercore sleep` gives. With one of the options, only that
calculation runs, giving its number (or null when its inputs are missing).

Input:  {"date": "yyyy-MM-dd", "today": SleepSession, "window": [SleepSession, ...],
         "hourlySteps": [24 numbers or null], "dailyStepTotals": [integer, ...],
         "todayRestingHR": integer, "baselineRestingHRs": [integer, ...],
         "windowSize": integer}
Output: CircadianFeatures; with --activity ActivityRhythm or null; with another
        option a number or null

Example:
  $ echo '{"date":"2024-03-10","today":{"date":"2024-03-10","midSleepMinutes":30,"asleepMinutes":420},"window":[{"date":"2024-03-08","midSleepMinutes":1410,"asleepMinutes":400},{"date":"2024-03-09","midSleepMinutes":1410,"asleepMinutes":440}],"dailyStepTotals":[5000,5000],"todayRestingHR":64,"baselineRestingHRs":[60,62],"windowSize":4}' | aldercore circadian-features
  {"date":"2024-03-10","phaseDeviationHours":1.0,"sleepRegularitySDMinutes":0.0,"durationSDMinutes":20.0,"stepVariabilityCV":0.0,"restingHRDeviationBpm":3.0,"coverageNights":0.5,"daysObserved":2}
)help",
    .options = kOptions,
    .run = run,
    .inputSchema = closedJSONSchema<BuildArguments, PhaseArguments, ActivityArguments,
                                    StepsArguments, HeartRateArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
