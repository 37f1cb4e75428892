#pragma once

#include "Aldercore/circadian/CircadianFeatures.h"
#include "Aldercore/circadian/SleepSession.h"
#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/foundations/StateClassification.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {

// One participant's local day of an actigraphy recording: its minutes with a reading
// and worn, last night's main sleep (the noon-to-noon night that ends on this day)
// with the instants its first sleep began and its last ended, whether that is
// implausibly short, the naps that ended on this day, the activity of its 24 local
// hours (null where an hour has too little worn time), the circadian features and the
// circadian classifier's state. JSON keys are the field names; "participant" and the
// main sleep's fields are omitted when absent.
struct ActigraphyDay {
  std::optional<std::string> participant;
  std::string date;
  std::int64_t recordedMinutes = 0;
  std::int64_t wornMinutes = 0;
  std::optional<SleepSession> mainSleep;
  std::optional<Instant> mainSleepStart;  // these three are present with a main sleep
  std::optional<Instant> mainSleepEnd;
  std::optional<bool> shortSleep;
  std::vector<SleepSession> naps;
  std::vector<std::optional<double>> hourlyActivity;
  CircadianFeatures features;
  StateClassification classification;

  static constexpr std::string_view schemaName = "ActigraphyDay";
  static constexpr auto codingFields =
      fields(field("participant", &ActigraphyDay::participant),
             field("date", &ActigraphyDay::date, kDayKey),
             field("recordedMinutes", &ActigraphyDay::recordedMinutes),
             field("wornMinutes", &ActigraphyDay::wornMinutes),
             field("mainSleep", &ActigraphyDay::mainSleep),
             field("mainSleepStart", &ActigraphyDay::mainSleepStart),
             field("mainSleepEnd", &ActigraphyDay::mainSleepEnd),
             field("shortSleep", &ActigraphyDay::shortSleep), field("naps", &ActigraphyDay::naps),
             field("hourlyActivity", &ActigraphyDay::hourlyActivity),
             field("features", &ActigraphyDay::features),
             field("classification", &ActigraphyDay::classification));

  bool operator==(const ActigraphyDay&) const = default;
};

}  // namespace aldercore
