// The daily id of aggregate records: one year of every aggregate data type (6,570
// records) per iteration, with sample counts and qualities on some of them. The
// same inputs and key texts as aggregate_identity_hashlib.py, which measures
// Python's hashlib.sha256 on them; both print the SHA-256 of all the ids, one per
// line, so a run shows they computed the same ids. BM_KeyDigest is the floor an id
// is measured against: the bare SHA-256 of the same key texts, written beforehand,
// through OpenSSL's EVP interface with the algorithm fetched and a context made once.

#include "Aldercore/contracts/AggregateIdentity.h"
#include "Aldercore/contracts/AggregateRecordV2.h"
#include "Aldercore/contracts/SHA256.h"
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/DateKey.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace aldercore;
using DataType = AggregateRecordV2::DataType;

struct Content {
  std::string date;
  DataType dataType;
  double value;
  std::string unit;
  std::optional<std::int64_t> sampleCount;
  std::optional<double> quality;
};

// One unit per data type, in case order.
constexpr const char* kUnits[] = {"min",  "count", "min", "count", "count", "degC",
                                  "degC", "min",   "min", "mm",    "code",  "count",
                                  "min",  "count", "min", "min",   "h",     "kcal"};

std::vector<Content> yearOfAggregates() {
  const Calendar utc = Calendar::utc();
  const Instant first = DateKey::parseUTC("2025-01-01").value();
  const auto types = allCases<DataType>();
  std::vector<Content> contents;
  for (int day = 0; day < 365; ++day) {
    const std::string date = DateKey::format(utc.addingDays(day, first).value(), utc);
    for (int t = 0; t < static_cast<int>(types.size()); ++t) {
      Content content{date, types[t], ((day * 37 + t * 11) % 1000) / 4.0, kUnits[t], {}, {}};
      if ((day + t) % 2 == 0) content.sampleCount = day % 24;
      if ((day + t) % 3 == 0) content.quality = ((day + t) % 8) / 8.0;
      contents.push_back(std::move(content));
    }
  }
  return contents;
}

std::string id(const Content& content) {
  return AggregateRecordV2::dailyIdentity(content.date, content.dataType, content.value,
                                          content.unit, content.sampleCount, content.quality);
}

void BM_DailyIdentity(benchmark::State& state) {
  const std::vector<Content> contents = yearOfAggregates();
  for (auto _ : state) {
    for (const Content& content : contents) benchmark::DoNotOptimize(id(content));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(contents.size()));
}
BENCHMARK(BM_DailyIdentity)->Unit(benchmark::kMillisecond);

void BM_KeyDigest(benchmark::State& state) {
  std::vector<std::string> keys;
  for (const Content& content : yearOfAggregates()) {
    keys.push_back(AggregateIdentity::dailyValueKey(
        content.date, rawValue(content.dataType), content.value, content.unit, content.sampleCount,
        content.quality, std::nullopt));
  }
  EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  if (sha256 == nullptr || context == nullptr) {
    state.SkipWithError("OpenSSL has no SHA-256");
  } else {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    for (auto _ : state) {
      for (const std::string& key : keys) {
        EVP_DigestInit_ex2(context, sha256, nullptr);
        EVP_DigestUpdate(context, key.data(), key.size());
        EVP_DigestFinal_ex(context, digest, &length);
        benchmark::DoNotOptimize(digest);
      }
    }
  }
  EVP_MD_CTX_free(context);
  EVP_MD_free(sha256);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}
BENCHMARK(BM_KeyDigest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  std::string ids;
  for (const Content& content : yearOfAggregates()) ids += id(content) + "\n";
  std::printf("ids digest: %s\n", SHA256::hexDigest(ids).c_str());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
