// Decoding and encoding a year of dashboard snapshot, every tier filled: 365
// posting days, 365 health days, 18 device aggregates a day and both
// communication maps, about 2.4 MB of JSON. Each of our two directions is
// measured beside the JSON library doing its part alone: decoding (parse and
// typed reading) beside a bare parse of the same text into the same document
// type, encoding (records to text) beside writing the already parsed document.

#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"
#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/JSONCoders.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace aldercore;

// The daily aggregates a phone uploads, with their units and collectors.
struct AggregateKind {
  std::string_view dataType;
  std::string_view unit;
  std::string_view sourceType;
  std::string_view displayName;
  double scale;
};

constexpr std::array<AggregateKind, 18> kAggregateKinds = {{
    {"motion_active_minutes_daily", "min", "motion_activity", "Active minutes", 240},
    {"calendar_event_count_daily", "count", "calendar", "Calendar events", 12},
    {"calendar_busy_minutes_daily", "min", "calendar", "Busy time", 600},
    {"calendar_late_night_event_count_daily", "count", "calendar", "Late-night events", 3},
    {"photo_count_daily", "count", "photo_activity", "Photos taken", 80},
    {"weather_temperature_max_c_daily", "degC", "weather", "High temperature", 35},
    {"weather_temperature_min_c_daily", "degC", "weather", "Low temperature", 20},
    {"weather_sunshine_minutes_daily", "min", "weather", "Sunshine", 720},
    {"weather_daylight_minutes_daily", "min", "weather", "Daylight", 960},
    {"weather_precipitation_mm_daily", "mm", "weather", "Precipitation", 40},
    {"weather_code_daily", "code", "weather", "Weather", 99},
    {"workout_count_daily", "count", "apple_health", "Workouts", 3},
    {"workout_minutes_daily", "min", "apple_health", "Workout time", 120},
    {"workout_type_diversity_daily", "count", "apple_health", "Workout kinds", 4},
    {"workout_late_evening_minutes_daily", "min", "apple_health", "Late workouts", 60},
    {"exercise_minutes_daily", "min", "apple_health", "Exercise", 90},
    {"stand_hours_daily", "h", "apple_health", "Stand hours", 16},
    {"active_energy_kcal_daily", "kcal", "apple_health", "Active energy", 900},
}};

// Deterministic data: raw mt19937 output only, so every run measures the same text.
class Generator {
public:
  double fraction() { return static_cast<double>(m_random() % 1'000'000) / 1'000'000.0; }
  std::int64_t upTo(std::int64_t limit) { return static_cast<std::int64_t>(m_random() % limit); }

private:
  std::mt19937 m_random{365u};
};

VizDay postingDay(const std::string& date, Generator& random) {
  VizDay day{.date = date};
  std::vector<std::int64_t> hours(24);
  std::int64_t posts = 0;
  for (std::size_t hour = 0; hour < hours.size(); ++hour) {
    hours[hour] = hour >= 7 ? random.upTo(4) : random.upTo(2);
    posts += hours[hour];
  }
  day.posts = posts;
  day.avgSentiment = random.fraction() * 2.0 - 1.0;
  day.sentimentStdev = random.fraction() * 0.6;
  day.replyCount = random.upTo(20);
  day.quoteCount = random.upTo(5);
  day.repostCount = random.upTo(10);
  day.likeCount = random.upTo(200);
  day.followCount = random.upTo(4);
  day.mentionCount = random.upTo(12);
  day.linkCount = random.upTo(8);
  day.hashtagCount = random.upTo(6);
  day.avgPostLength = 40.0 + random.fraction() * 200.0;
  day.absolutistRate = random.fraction() * 0.08;
  day.lateNightPosts = hours[0] + hours[1] + hours[2] + hours[3] + hours[4];
  day.postsByHour = std::move(hours);
  return day;
}

HealthDay healthDay(const std::string& date, int index, Generator& random) {
  HealthDay day{.date = date,
                .steps = 2000 + random.upTo(14000),
                .sleepHours = 4.0 + random.fraction() * 5.0,
                .spo2Avg = 94.0 + random.fraction() * 5.0};
  // Two producers, each with its own pair of keys.
  if (index % 2 == 0) {
    day.avgHrv = 20.0 + random.fraction() * 60.0;
    day.avgHeartRate = 55.0 + random.fraction() * 30.0;
    day.source = "apple_health";
  } else {
    day.hrvAvg = 20.0 + random.fraction() * 60.0;
    day.heartRateAvg = 55.0 + random.fraction() * 30.0;
    day.source = "watch";
  }
  return day;
}

OnDeviceAggregate deviceAggregate(const std::string& date, Instant dayStart,
                                  const AggregateKind& kind, Generator& random) {
  const auto instant = [&](double hours) {
    return ISO8601::format(dayStart.addingSeconds(hours * 3600.0)).value();
  };
  return {.date = date,
          .dataType = std::string(kind.dataType),
          .value = kind.scale * random.fraction(),
          .unit = std::string(kind.unit),
          .sourceType = std::string(kind.sourceType),
          .sourceInstanceKey = "iphone-7F3A9C2E",
          .capturedAt = instant(23.5),
          .displayName = std::string(kind.displayName),
          .lastSuccessfulAt = instant(23.75),
          .freshnessDeadline = instant(48.0),
          // Producers flag only the stale values.
          .stale = random.upTo(10) == 0 ? std::optional<bool>(true) : std::nullopt,
          .classifierStatus = random.upTo(4) == 0 ? "pending" : "included"};
}

DashboardSnapshot yearOfSnapshot() {
  constexpr int kDays = 365;
  const Calendar utc = Calendar::utc();
  const Instant first = DateKey::parseUTC("2024-01-01").value();
  Generator random;
  std::vector<VizDay> posting;
  std::vector<HealthDay> health;
  std::vector<OnDeviceAggregate> aggregates;
  std::map<std::string, double> sentiment;
  std::map<std::string, double> absolutist;
  std::int64_t totalPosts = 0;
  for (int index = 0; index < kDays; ++index) {
    const Instant dayStart = utc.addingDays(index, first).value();
    const std::string date = DateKey::format(dayStart, utc);
    posting.push_back(postingDay(date, random));
    totalPosts += *posting.back().posts;
    health.push_back(healthDay(date, index, random));
    for (const AggregateKind& kind : kAggregateKinds) {
      aggregates.push_back(deviceAggregate(date, dayStart, kind, random));
    }
    sentiment[date] = *posting.back().avgSentiment;
    absolutist[date] = *posting.back().absolutistRate;
  }
  return {
      .essential = EssentialTier{.viz = VizTier{.summary = VizSummary{.totalPosts = totalPosts,
                                                                      .totalDays = kDays,
                                                                      .avgSentiment = 0.0625},
                                                .dailyRaw = LossyArray<VizDay>(std::move(posting))},
                                 .communication =
                                     CommunicationTier{.dailySentiment = std::move(sentiment),
                                                       .dailyAbsolutist = std::move(absolutist)}},
      .health =
          HealthTier{.healthRaw = LossyArray<HealthDay>(std::move(health)),
                     .onDeviceAggregatesRaw = LossyArray<OnDeviceAggregate>(std::move(aggregates))},
      .optional =
          OptionalTier{.correlation = CorrelationTier{
                           .summary = CorrelationSummary{.totalOverlappingDays = kDays,
                                                         .highRiskDays = 17,
                                                         .correlations = CorrelationCoefficients{
                                                             .postsVsSleep = -0.4123,
                                                             .sentimentVsSleep = 0.2871,
                                                             .stepsVsPosts = 0.1034,
                                                             .stepsVsSentiment = 0.3318}}}}};
}

// The document, its text and its parsed form, made once: every benchmark reads them.
struct Fixture {
  DashboardSnapshot snapshot = yearOfSnapshot();
  std::string text = JSONCoders::encoder().encode(snapshot);
  Json document = Json::parse(text);

  Fixture() {
    // The measured work must be the real work: the text reads back to the same
    // snapshot and the document writes the same text.
    if (JSONCoders::decoder().decode<DashboardSnapshot>(text) != snapshot ||
        document.dump() != text) {
      std::cerr << "the snapshot does not round-trip\n";
      std::abort();
    }
  }
};

const Fixture& fixture() {
  static const Fixture shared;
  return shared;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fixture().text.size()));
  state.counters["bytes"] = static_cast<double>(fixture().text.size());
}

// Ours: parse the text and read every record.
void BM_DecodeSnapshot(benchmark::State& state) {
  const std::string& text = fixture().text;
  for (auto _ : state) {
    auto snapshot = JSONCoders::decoder().decode<DashboardSnapshot>(text);
    benchmark::DoNotOptimize(snapshot);
  }
  setBytes(state);
}

// The library alone: parse the same text into the same JSON type.
void BM_ParseSnapshotText(benchmark::State& state) {
  const std::string& text = fixture().text;
  for (auto _ : state) {
    auto document = Json::parse(text);
    benchmark::DoNotOptimize(document);
  }
  setBytes(state);
}

// For context: the library's other document type, whose objects are sorted maps
// (Aldercore uses the one that keeps keys in order).
void BM_ParseSnapshotTextSortedKeys(benchmark::State& state) {
  const std::string& text = fixture().text;
  for (auto _ : state) {
    auto document = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(document);
  }
  setBytes(state);
}

// Ours: write every record as JSON text.
void BM_EncodeSnapshot(benchmark::State& state) {
  const DashboardSnapshot& snapshot = fixture().snapshot;
  for (auto _ : state) {
    auto text = JSONCoders::encoder().encode(snapshot);
    benchmark::DoNotOptimize(text);
  }
  setBytes(state);
}

// The library alone: write the parsed document as text.
void BM_DumpSnapshotDocument(benchmark::State& state) {
  const Json& document = fixture().document;
  for (auto _ : state) {
    auto text = document.dump();
    benchmark::DoNotOptimize(text);
  }
  setBytes(state);
}

BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSnapshotText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSnapshotTextSortedKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpSnapshotDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
