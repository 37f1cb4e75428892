// The evidence analysis over 5 sources × 20 signals of daily values, at three
// history lengths with labels on 55 % of the days (730 days with 400 labels is
// the reference size): the time per observation should stay flat.

#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace aldercore;

struct Input {
  std::vector<std::string> sources;
  std::vector<SignalEvidenceObservation> observations;
  std::vector<SignalEvidenceLabel> labels;
};

// Deterministic data: raw mt19937 output only. Labels cycle through every state,
// euthymia most often, so that every comparison finds values.
Input makeInput(int days, int labelledDays) {
  constexpr int kSources = 5;
  constexpr int kSignals = 20;
  const Calendar utc = Calendar::utc();
  const Instant first = DateKey::parseUTC("2022-01-01").value();
  std::vector<std::string> keys;
  for (int day = 0; day < days; ++day) {
    keys.push_back(DateKey::format(utc.addingDays(day, first).value(), utc));
  }

  std::mt19937 random(730u);
  Input input;
  for (int source = 0; source < kSources; ++source) {
    input.sources.push_back("source-" + std::to_string(source));
  }
  input.observations.reserve(static_cast<std::size_t>(kSources) * kSignals * days);
  for (int source = 0; source < kSources; ++source) {
    for (int signal = 0; signal < kSignals; ++signal) {
      const std::string signalID = "signal-" + std::to_string(signal);
      for (int day = 0; day < days; ++day) {
        const double value = static_cast<double>(random() % 10'000) / 100.0;
        input.observations.push_back({keys[day], input.sources[source], signalID, value});
      }
    }
  }
  const BipolarState states[] = {BipolarState::euthymia,
                                 BipolarState::euthymia,
                                 BipolarState::euthymia,
                                 BipolarState::hypomania,
                                 BipolarState::mania,
                                 BipolarState::dysthymia,
                                 BipolarState::moderateDepression,
                                 BipolarState::severeDepression,
                                 BipolarState::mixedEpisode,
                                 BipolarState::psychosis};
  // Labels spread evenly over the history.
  for (int i = 0; i < labelledDays; ++i) {
    const int day = static_cast<int>(static_cast<std::int64_t>(i) * days / labelledDays);
    input.labels.push_back({keys[day], states[random() % std::size(states)]});
  }
  return input;
}

void BM_EvaluateSources(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const int labelledDays = static_cast<int>(state.range(1));
  const Input input = makeInput(days, labelledDays);
  for (auto _ : state) {
    auto results =
        SignalEvidenceAnalyzer::evaluate(input.sources, input.observations, input.labels, 5, 0.5);
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(input.observations.size()));
  state.SetComplexityN(static_cast<std::int64_t>(input.observations.size()));
}
BENCHMARK(BM_EvaluateSources)
    ->Args({365, 200})
    ->Args({730, 400})
    ->Args({1460, 800})
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
