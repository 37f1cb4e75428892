#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/foundations/Instant.h"
#include "Aldercore/json/JSONFields.h"
#include "Aldercore/json/RawValueEnum.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace aldercore {

// One day's aggregate value of one data type, or the deletion of one, as the phone
// uploads it. `upstreamRecordId` is derived from the content (see AggregateIdentity):
// re-sending the same day's value gives the same id, a changed value a new one,
// and `replacesUpstreamRecordId` names the id a correction or deletion supersedes.
// `originId`, `capturedAt`, `originKind` and `schemaVersion` never enter an id.
struct AggregateRecordV2 {
  enum class DataType {
    motionActiveMinutesDaily,
    calendarEventCountDaily,
    calendarBusyMinutesDaily,
    calendarLateNightEventCountDaily,
    photoCountDaily,
    weatherTemperatureMaxCDaily,
    weatherTemperatureMinCDaily,
    weatherSunshineMinutesDaily,
    weatherDaylightMinutesDaily,
    weatherPrecipitationMMDaily,
    weatherCodeDaily,
    workoutCountDaily,
    workoutMinutesDaily,
    workoutTypeDiversityDaily,
    workoutLateEveningMinutesDaily,
    exerciseMinutesDaily,
    standHoursDaily,
    activeEnergyKcalDaily,
  };

  static constexpr std::int64_t kSchemaVersion = 2;
  static constexpr std::string_view kOriginKind = "local_permission";

  std::string upstreamRecordId{};
  std::string date{};  // day key "yyyy-MM-dd", used verbatim
  Instant capturedAt{};
  DataType dataType = DataType::motionActiveMinutesDaily;
  std::optional<double> value{};      // absent in deletions
  std::optional<std::string> unit{};  // absent in deletions
  std::optional<std::int64_t> sampleCount{};
  std::optional<double> quality{};
  std::optional<std::string> replacesUpstreamRecordId{};
  std::optional<bool> deleted{};  // true for a deletion, absent otherwise
  std::int64_t schemaVersion = kSchemaVersion;
  std::string originKind{kOriginKind};
  std::string originId{};

  // An empty record, for decoding into.
  AggregateRecordV2() = default;
  // A value record, with the daily id of its content.
  AggregateRecordV2(std::string date, Instant capturedAt, DataType dataType, double value,
                    std::string unit, std::string originId,
                    std::optional<std::int64_t> sampleCount = std::nullopt,
                    std::optional<double> quality = std::nullopt,
                    std::optional<std::string> replacesUpstreamRecordId = std::nullopt);
  // A deletion (tombstone) of the day `date`, with the deletion id.
  static AggregateRecordV2 deleting(
      std::string date, Instant capturedAt, DataType dataType, std::string originId,
      std::optional<std::string> replacesUpstreamRecordId = std::nullopt);

  // The id of a value record with this content; never fails.
  static std::string dailyIdentity(
      std::string_view date, DataType dataType, double value, std::string_view unit,
      std::optional<std::int64_t> sampleCount = std::nullopt,
      std::optional<double> quality = std::nullopt,
      std::optional<std::string_view> replacesUpstreamRecordId = std::nullopt);
  // The id of a deletion of that day and type.
  static std::string dailyDeletionIdentity(
      std::string_view date, DataType dataType,
      std::optional<std::string_view> replacesUpstreamRecordId = std::nullopt);

  // A record that supersedes `previousId`: a deletion stays a deletion; otherwise a
  // value record with this content (an absent value as 0.0, an absent unit as "").
  // The result is built afresh, so its origin kind and schema version are the library's.
  AggregateRecordV2 replacing(std::string_view previousId) const;
  // The id this record's own content gives without any replacement link.
  std::string baseContentIdentity() const;

  static constexpr std::string_view schemaName = "AggregateRecordV2";
  static constexpr auto codingFields =
      fields(field("upstreamRecordId", &AggregateRecordV2::upstreamRecordId),
             field("date", &AggregateRecordV2::date, kDayKey),
             field("capturedAt", &AggregateRecordV2::capturedAt),
             field("dataType", &AggregateRecordV2::dataType),
             field("value", &AggregateRecordV2::value), field("unit", &AggregateRecordV2::unit),
             field("sampleCount", &AggregateRecordV2::sampleCount),
             field("quality", &AggregateRecordV2::quality),
             field("replacesUpstreamRecordId", &AggregateRecordV2::replacesUpstreamRecordId),
             field("deleted", &AggregateRecordV2::deleted),
             field("schemaVersion", &AggregateRecordV2::schemaVersion),
             field("originKind", &AggregateRecordV2::originKind),
             field("originId", &AggregateRecordV2::originId));

  bool operator==(const AggregateRecordV2&) const = default;
};

template <>
struct RawValues<AggregateRecordV2::DataType> {
  using DataType = AggregateRecordV2::DataType;
  static constexpr std::string_view typeName = "AggregateRecordV2.DataType";
  static constexpr std::array cases = {
      std::pair{DataType::motionActiveMinutesDaily,
                std::string_view("motion_active_minutes_daily")},
      std::pair{DataType::calendarEventCountDaily, std::string_view("calendar_event_count_daily")},
      std::pair{DataType::calendarBusyMinutesDaily,
                std::string_view("calendar_busy_minutes_daily")},
      std::pair{DataType::calendarLateNightEventCountDaily,
                std::string_view("calendar_late_night_event_count_daily")},
      std::pair{DataType::photoCountDaily, std::string_view("photo_count_daily")},
      std::pair{DataType::weatherTemperatureMaxCDaily,
                std::string_view("weather_temperature_max_c_daily")},
      std::pair{DataType::weatherTemperatureMinCDaily,
                std::string_view("weather_temperature_min_c_daily")},
      std::pair{DataType::weatherSunshineMinutesDaily,
                std::string_view("weather_sunshine_minutes_daily")},
      std::pair{DataType::weatherDaylightMinutesDaily,
                std::string_view("weather_daylight_minutes_daily")},
      std::pair{DataType::weatherPrecipitationMMDaily,
                std::string_view("weather_precipitation_mm_daily")},
      std::pair{DataType::weatherCodeDaily, std::string_view("weather_code_daily")},
      std::pair{DataType::workoutCountDaily, std::string_view("workout_count_daily")},
      std::pair{DataType::workoutMinutesDaily, std::string_view("workout_minutes_daily")},
      std::pair{DataType::workoutTypeDiversityDaily,
                std::string_view("workout_type_diversity_daily")},
      std::pair{DataType::workoutLateEveningMinutesDaily,
                std::string_view("workout_late_evening_minutes_daily")},
      std::pair{DataType::exerciseMinutesDaily, std::string_view("exercise_minutes_daily")},
      std::pair{DataType::standHoursDaily, std::string_view("stand_hours_daily")},
      std::pair{DataType::activeEnergyKcalDaily, std::string_view("active_energy_kcal_daily")},
  };
};

}  // namespace aldercore
