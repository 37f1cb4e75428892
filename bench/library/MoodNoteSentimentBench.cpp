// Sentiment over a corpus of mood notes of mixed length, with emoji, links and
// mentions, at two corpus sizes: the time per note should stay flat. Before
// measuring, the program prints a digest of the tokens, sentiment, absolutist ratio
// and length of every note of the larger corpus, so a change of output shows.

#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include <benchmark/benchmark.h>

#include "bench/library/OutputDigest.h"
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The same corpus on every run and platform: mt19937's output is fixed by the
// standard, and only the raw output is used.
std::vector<std::string> makeCorpus(std::size_t count) {
  static constexpr std::array<std::string_view, 40> kWords = {
      "I",      "am",    "so",      "Happy",   "today", "not",        "really",    "sad",
      "always", "never", "tired",   "and",     "the",   "day",        "was",       "GOOD",
      "can't",  "sleep", "anxious", "calm",    "don’t", "everything", "feels",     "hopeless",
      "great",  "walk",  "with",    "friends", "café",  "nothing",    "wonderful", "stress",
      "work",   "😀",     "🙂",    "…",       "!!!",   "3pm",        "totally",   "overwhelmed"};
  static constexpr std::array<std::string_view, 4> kExtras = {
      "https://example.com/notes/2024/06/entry?id=42", "@Close_Friend.01", "http://t.co/AbC123",
      "@me"};
  std::mt19937 random(20240601u);
  std::vector<std::string> corpus;
  corpus.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Lengths from 1 to 80 words; about one word in twelve is a link or a mention.
    const auto words = static_cast<std::uint32_t>(1 + random() % 80);
    std::string note;
    for (std::uint32_t w = 0; w < words; ++w) {
      if (w > 0) note.push_back(random() % 7 == 0 ? ',' : ' ');
      if (random() % 12 == 0) {
        note += kExtras[random() % kExtras.size()];
      } else {
        note += kWords[random() % kWords.size()];
      }
    }
    corpus.push_back(std::move(note));
  }
  return corpus;
}

void BM_SentimentOverCorpus(benchmark::State& state) {
  const auto corpus = makeCorpus(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (const std::string& note : corpus) bytes += note.size();
  for (auto _ : state) {
    double total = 0.0;
    for (const std::string& note : corpus) {
      total += aldercore::MoodNoteFeatureExtractor::sentiment(note);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SentimentOverCorpus)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  namespace MNFE = aldercore::MoodNoteFeatureExtractor;
  OutputDigest digest;
  for (const std::string& note : makeCorpus(20'000)) {
    const std::vector<std::string> tokens = MNFE::tokens(note);
    digest.add(static_cast<double>(tokens.size()));
    for (const std::string& token : tokens) digest.add(token);
    const aldercore::MoodNoteFeatures features = MNFE::features(note);
    digest.add(features.sentiment);
    digest.add(features.absolutistRatio);
    digest.add(features.length);
  }
  std::printf("notes digest: %016llx\n", static_cast<unsigned long long>(digest.value()));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
