// Decoding and encoding dashboard snapshots with every tier filled (per day: a
// posting day, a health day, 18 device aggregates and both communication maps'
// entries), of 4 days (27 KB), a year (2.4 MB) and a century (244 MB), and objects of
// 10,000 to 1,000,000 day keys or random keys. Each of our two directions is measured
// beside simdjson doing its part on the same bytes: decoding (parse and typed reading)
// beside its DOM parse, encoding (records to text) beside its minify of the parsed
// document. At a year, nlohmann/json's parse and dump are measured too, for the
// figures of earlier versions.

#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"
#include "Aldercore/foundations/ISO8601.h"
#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/json/JSONTextWriter.h"
#include "Aldercore/json/JSONValue.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <simdjson.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace aldercore;
// The JSON library we measure against, in its key-order-keeping form.
using Json = nlohmann::ordered_json;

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

DashboardSnapshot snapshotOfDays(int dayCount) {
  const Calendar utc = Calendar::utc();
  const Instant first = DateKey::parseUTC("2024-01-01").value();
  Generator random;
  std::vector<VizDay> posting;
  std::vector<HealthDay> health;
  std::vector<OnDeviceAggregate> aggregates;
  std::map<std::string, double> sentiment;
  std::map<std::string, double> absolutist;
  std::int64_t totalPosts = 0;
  for (int index = 0; index < dayCount; ++index) {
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
                                                                      .totalDays = dayCount,
                                                                      .avgSentiment = 0.0625},
                                                .dailyRaw = LossyArray<VizDay>(std::move(posting))},
                                 .communication =
                                     CommunicationTier{.dailySentiment = std::move(sentiment),
                                                       .dailyAbsolutist = std::move(absolutist)}},
      .health =
          HealthTier{.health = LossyArray<HealthDay>(std::move(health)),
                     .onDeviceAggregatesRaw = LossyArray<OnDeviceAggregate>(std::move(aggregates))},
      .optional =
          OptionalTier{.correlation = CorrelationTier{
                           .summary = CorrelationSummary{.totalOverlappingDays = dayCount,
                                                         .highRiskDays = 17,
                                                         .correlations = CorrelationCoefficients{
                                                             .postsVsSleep = -0.4123,
                                                             .sentimentVsSleep = 0.2871,
                                                             .stepsVsPosts = 0.1034,
                                                             .stepsVsSentiment = 0.3318}}}}};
}

// The text of a snapshot and simdjson's form of it, made once per size: every
// benchmark of that size reads them.
struct Fixture {
  DashboardSnapshot snapshot;
  std::string text;
  simdjson::padded_string padded;
  simdjson::dom::parser parser;
  simdjson::dom::element document;

  explicit Fixture(DashboardSnapshot made)
      : snapshot(std::move(made)),
        text(JSONCoders::encoder().encode(snapshot)),
        padded(text),
        document(parser.parse(padded).value()) {
    // The measured work must be the real work: the text reads back to the same
    // snapshot, and simdjson's minified text is as long as ours, give or take the
    // digits of its doubles.
    if (JSONCoders::decoder().decode<DashboardSnapshot>(text) != snapshot) {
      std::cerr << "the snapshot does not round-trip\n";
      std::abort();
    }
    const std::size_t minified = simdjson::minify(document).size();
    if (minified < text.size() * 99 / 100 || minified > text.size() * 101 / 100) {
      std::cerr << "simdjson's minified snapshot is " << minified << " bytes, ours " << text.size()
                << "\n";
      std::abort();
    }
  }
};

const Fixture& snapshotFixture(std::int64_t days) {
  static std::map<std::int64_t, std::unique_ptr<Fixture>> made;
  auto& fixture = made[days];
  if (!fixture) fixture = std::make_unique<Fixture>(snapshotOfDays(static_cast<int>(days)));
  return *fixture;
}

void setBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Ours: read the text and every record.
void BM_DecodeSnapshot(benchmark::State& state) {
  const std::string& text = snapshotFixture(state.range(0)).text;
  for (auto _ : state) {
    auto snapshot = JSONCoders::decoder().decode<DashboardSnapshot>(text);
    benchmark::DoNotOptimize(snapshot);
  }
  setBytes(state, text.size());
}

// Ours, the first half alone: read the text into a JSONDocument, no record yet.
void BM_ReadSnapshotDocument(benchmark::State& state) {
  const std::string& text = snapshotFixture(state.range(0)).text;
  for (auto _ : state) {
    const JSONDocument document(text);
    benchmark::DoNotOptimize(document.root());
  }
  setBytes(state, text.size());
}

// The records alone, no text: a copy of the snapshot allocates every string, vector
// and map node a decode must make, the least any reader's decode can cost.
void BM_CopySnapshot(benchmark::State& state) {
  const Fixture& fixture = snapshotFixture(state.range(0));
  for (auto _ : state) {
    DashboardSnapshot copy = fixture.snapshot;
    benchmark::DoNotOptimize(copy);
  }
  setBytes(state, fixture.text.size());
}

// simdjson: its DOM parse of the same bytes, the parser's buffers reused.
void BM_SimdjsonParseSnapshot(benchmark::State& state) {
  const Fixture& fixture = snapshotFixture(state.range(0));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto document = parser.parse(fixture.padded);
    benchmark::DoNotOptimize(document);
  }
  setBytes(state, fixture.text.size());
}

// Ours: write every record as JSON text.
void BM_EncodeSnapshot(benchmark::State& state) {
  const Fixture& fixture = snapshotFixture(state.range(0));
  for (auto _ : state) {
    auto text = JSONCoders::encoder().encode(fixture.snapshot);
    benchmark::DoNotOptimize(text);
  }
  setBytes(state, fixture.text.size());
}

// simdjson: write the parsed document as compact text.
void BM_SimdjsonMinifySnapshot(benchmark::State& state) {
  const Fixture& fixture = snapshotFixture(state.range(0));
  for (auto _ : state) {
    auto text = simdjson::minify(fixture.document);
    benchmark::DoNotOptimize(text);
  }
  setBytes(state, fixture.text.size());
}

// nlohmann/json, at a year only: parse into its key-order-keeping document, and dump.
void BM_NlohmannParseSnapshot(benchmark::State& state) {
  const std::string& text = snapshotFixture(365).text;
  for (auto _ : state) {
    auto document = Json::parse(text);
    benchmark::DoNotOptimize(document);
  }
  setBytes(state, text.size());
}

void BM_NlohmannDumpSnapshot(benchmark::State& state) {
  const std::string& text = snapshotFixture(365).text;
  const Json document = Json::parse(text);
  for (auto _ : state) {
    auto dumped = document.dump();
    benchmark::DoNotOptimize(dumped);
  }
  setBytes(state, text.size());
}

// One object of N members, each a day's number: the form of the snapshot's
// communication maps, as wide as a long history makes them. Day keys ascend from
// 0001-01-01 (a million days reach the year 2738), as a map writes them; random keys
// are 16 letters in the order they were drawn, so that their order tells nothing.
struct KeyedObject {
  std::string text;
  simdjson::padded_string padded;
  std::map<std::string, double> values;
};

std::string dayKey(int index) {
  using namespace std::chrono;
  constexpr int kDaysBeforeYearOne = 719162;  // 0001-01-01 is 719,162 days before 1970
  const year_month_day day{sys_days{days{index - kDaysBeforeYearOne}}};
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text.data();
}

const KeyedObject& keyedObject(std::int64_t count, bool dayKeys) {
  static std::map<std::pair<std::int64_t, bool>, std::unique_ptr<KeyedObject>> made;
  auto& object = made[{count, dayKeys}];
  if (object) return *object;
  std::mt19937 random(static_cast<unsigned>(count));
  std::map<std::string, double> values;
  std::string text;
  JSONTextWriter writer(text);
  writer.beginObject();
  for (int i = 0; i < count; ++i) {
    std::string key;
    if (dayKeys) {
      key = dayKey(i);
    } else {
      for (int letter = 0; letter < 16; ++letter) key += static_cast<char>('a' + random() % 26);
    }
    const double value = static_cast<double>(random() % 2'000'001) / 1'000'000.0 - 1.0;
    if (!values.emplace(key, value).second) continue;  // a repeat would change the map
    writer.writeKey(key);
    writer.writeDouble(value);
  }
  writer.endObject();
  if (JSONCoders::decoder().decode<std::map<std::string, double>>(text) != values) {
    std::cerr << "the keyed object does not round-trip\n";
    std::abort();
  }
  object = std::make_unique<KeyedObject>(
      KeyedObject{text, simdjson::padded_string(text), std::move(values)});
  return *object;
}

void decodeKeyedObject(benchmark::State& state, bool dayKeys) {
  const std::string& text = keyedObject(state.range(0), dayKeys).text;
  for (auto _ : state) {
    auto values = JSONCoders::decoder().decode<std::map<std::string, double>>(text);
    benchmark::DoNotOptimize(values);
  }
  setBytes(state, text.size());
}

// The document alone, no map: the reader's own share, repeated-key check included.
void readKeyedObject(benchmark::State& state, bool dayKeys) {
  const std::string& text = keyedObject(state.range(0), dayKeys).text;
  for (auto _ : state) {
    const JSONDocument document(text);
    benchmark::DoNotOptimize(document.root());
  }
  setBytes(state, text.size());
}

void parseKeyedObjectWithSimdjson(benchmark::State& state, bool dayKeys) {
  const KeyedObject& object = keyedObject(state.range(0), dayKeys);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    auto document = parser.parse(object.padded);
    benchmark::DoNotOptimize(document);
  }
  setBytes(state, object.text.size());
}

// The map alone, no text: every node a decode makes, inserted at the end in key order
// as the decode inserts them.
void BM_BuildDayKeyMap(benchmark::State& state) {
  const KeyedObject& object = keyedObject(state.range(0), true);
  for (auto _ : state) {
    std::map<std::string, double> built;
    for (const auto& [key, value] : object.values) built.emplace_hint(built.end(), key, value);
    benchmark::DoNotOptimize(built);
  }
  setBytes(state, object.text.size());
}

void BM_DecodeDayKeyObject(benchmark::State& state) { decodeKeyedObject(state, true); }
void BM_ReadDayKeyObject(benchmark::State& state) { readKeyedObject(state, true); }
void BM_SimdjsonParseDayKeyObject(benchmark::State& state) {
  parseKeyedObjectWithSimdjson(state, true);
}
void BM_DecodeRandomKeyObject(benchmark::State& state) { decodeKeyedObject(state, false); }
void BM_ReadRandomKeyObject(benchmark::State& state) { readKeyedObject(state, false); }
void BM_SimdjsonParseRandomKeyObject(benchmark::State& state) {
  parseKeyedObjectWithSimdjson(state, false);
}

// 4 days (27 KB), a year (2.4 MB), a century (244 MB).
void snapshotSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(4)->Arg(365)->Arg(36'500)->Unit(benchmark::kMillisecond);
}
void objectSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_DecodeSnapshot)->Apply(snapshotSizes);
BENCHMARK(BM_ReadSnapshotDocument)->Apply(snapshotSizes);
BENCHMARK(BM_CopySnapshot)->Apply(snapshotSizes);
BENCHMARK(BM_SimdjsonParseSnapshot)->Apply(snapshotSizes);
BENCHMARK(BM_EncodeSnapshot)->Apply(snapshotSizes);
BENCHMARK(BM_SimdjsonMinifySnapshot)->Apply(snapshotSizes);
BENCHMARK(BM_NlohmannParseSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDumpSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeDayKeyObject)->Apply(objectSizes);
BENCHMARK(BM_ReadDayKeyObject)->Apply(objectSizes);
BENCHMARK(BM_BuildDayKeyMap)->Apply(objectSizes);
BENCHMARK(BM_SimdjsonParseDayKeyObject)->Apply(objectSizes);
BENCHMARK(BM_DecodeRandomKeyObject)->Apply(objectSizes);
BENCHMARK(BM_ReadRandomKeyObject)->Apply(objectSizes);
BENCHMARK(BM_SimdjsonParseRandomKeyObject)->Apply(objectSizes);

}  // namespace

BENCHMARK_MAIN();
