// The evidence analysis over 5 sources × 20 signals of daily values, at three
// history lengths with labels on 55 % of the days (730 days with 400 labels is
// the reference size): the time per observation should stay flat. The rank
// correlations between signals over 730 days × 12 signals. Each run is labelled
// with a digest of the whole result, so a change of output shows next to the time.

#include "Aldercore/evidence/SignalEvidenceAnalyzer.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <benchmark/benchmark.h>

#include "bench/library/OutputDigest.h"
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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

// Two years of 2 sources × 6 signals. Each signal misses about one day in ten, so
// the pairs share different days; values take 60 levels, so ranks tie; about one
// day in twenty gets a second value later in the input, which replaces the first.
std::vector<SignalEvidenceObservation> makePairwiseInput(int days) {
  constexpr int kSources = 2;
  constexpr int kSignals = 6;
  const Calendar utc = Calendar::utc();
  const Instant first = DateKey::parseUTC("2022-01-01").value();
  std::vector<std::string> keys;
  for (int day = 0; day < days; ++day) {
    keys.push_back(DateKey::format(utc.addingDays(day, first).value(), utc));
  }
  std::mt19937 random(1212u);
  std::vector<SignalEvidenceObservation> observations;
  std::vector<SignalEvidenceObservation> corrections;
  for (int source = 0; source < kSources; ++source) {
    const std::string sourceID = "source-" + std::to_string(source);
    for (int signal = 0; signal < kSignals; ++signal) {
      const std::string signalID = "signal-" + std::to_string(signal);
      for (int day = 0; day < days; ++day) {
        if (random() % 10 == 0) continue;
        const double value = static_cast<double>(random() % 60) / 4.0;
        observations.push_back({keys[day], sourceID, signalID, value});
        if (random() % 20 == 0) {
          corrections.push_back({keys[day], sourceID, signalID, value + 1.0});
        }
      }
    }
  }
  observations.insert(observations.end(), corrections.begin(), corrections.end());
  return observations;
}

// The output digest, over a text form of every field of every result.
class ResultDigest : public OutputDigest {
public:
  using OutputDigest::add;

  template <class T>
  void add(const std::optional<T>& value) {
    if (value) {
      add(*value);
    } else {
      add(std::string_view("-"));
    }
  }
  void add(SignalEvidenceComparison comparison) { add(rawValue(comparison)); }

  void add(const SignalEvidenceResult& result) {
    add(result.sourceID);
    add(rawValue(result.status));
    add(result.observedDays);
    add(result.overlappingDays);
    add(result.evaluatedSignals);
    add(result.strongestSignalID);
    add(result.strongestComparison);
    add(result.standardizedDifference);
    add(result.strongestLagDays);
    add(static_cast<int>(result.associations.size()));
    for (const SignalEvidenceAssociation& a : result.associations) {
      add(a.signalID);
      add(a.comparison);
      add(a.lagDays);
      add(a.pairedDays);
      add(a.coverage);
      add(a.referenceDays);
      add(a.comparisonDays);
      add(a.standardizedDifference);
      add(a.confidenceInterval.lowerBound);
      add(a.confidenceInterval.upperBound);
      add(a.pValue);
      add(a.adjustedPValue);
    }
    add(static_cast<int>(result.unevaluated.size()));
    for (const SignalEvidenceUnevaluated& u : result.unevaluated) {
      add(u.signalID);
      add(u.comparison);
      add(u.lagDays);
      add(u.reason);
    }
  }

  void add(const SignalPairAssociation& pair) {
    add(pair.firstSourceID);
    add(pair.firstSignalID);
    add(pair.secondSourceID);
    add(pair.secondSignalID);
    add(pair.pairedDays);
    add(pair.spearmanRho);
  }
};

void BM_EvaluateSources(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const int labelledDays = static_cast<int>(state.range(1));
  const Input input = makeInput(days, labelledDays);
  for (auto _ : state) {
    auto results =
        SignalEvidenceAnalyzer::evaluate(input.sources, input.observations, input.labels, 5, 0.5);
    benchmark::DoNotOptimize(results);
  }
  ResultDigest digest;
  for (const SignalEvidenceResult& result :
       SignalEvidenceAnalyzer::evaluate(input.sources, input.observations, input.labels, 5, 0.5)) {
    digest.add(result);
  }
  state.SetLabel("digest " + digest.hex());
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

void BM_PairwiseAssociations(benchmark::State& state) {
  const auto observations = makePairwiseInput(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto pairs = SignalEvidenceAnalyzer::pairwiseAssociations(observations, 30);
    benchmark::DoNotOptimize(pairs);
  }
  ResultDigest digest;
  const auto pairs = SignalEvidenceAnalyzer::pairwiseAssociations(observations, 30);
  for (const SignalPairAssociation& pair : pairs) digest.add(pair);
  state.SetLabel(std::to_string(pairs.size()) + " pairs, digest " + digest.hex());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(observations.size()));
}
BENCHMARK(BM_PairwiseAssociations)->Arg(730)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
