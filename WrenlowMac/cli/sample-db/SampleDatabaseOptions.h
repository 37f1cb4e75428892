#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/cli/sample-db/SampleDateUnit.h"

#include <cstdint>

namespace wrenlow {

// What a sample Messages database holds. The messages spread over the `days` days
// before `now`, none after it unless `datesAfterNow` asks for a few, with a
// day-and-night rhythm in `calendar`'s local hours; the same options and seed always
// give the same rows.
struct SampleDatabaseOptions {
  static constexpr std::int64_t kMaxMessageCount = 20'000'000;
  static constexpr int kMaxDays = 3650;

  std::int64_t messageCount = 10'000;  // 0 to kMaxMessageCount
  int days = 365;                      // 1 to kMaxDays
  std::uint64_t seed = 1;
  SampleDateUnit dateUnit = SampleDateUnit::nanoseconds;
  aldercore::Instant now = aldercore::Instant::now();
  aldercore::Calendar calendar = aldercore::Calendar::current();
  // Also date a few messages up to three days after `now`, as a sender's clock running
  // ahead does, for readers that must cope with them. Off by default: a first look at
  // the sample shows no day in the future.
  bool datesAfterNow = false;
  // Replace an existing database at the path (with its -wal, -shm and -journal files).
  bool overwrite = false;
};

}  // namespace wrenlow
