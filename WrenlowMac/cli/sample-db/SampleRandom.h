#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>

namespace wrenlow {

// A seeded pseudo-random source whose every draw is defined here, on top of
// std::mt19937_64 (whose output the standard fixes), because the standard
// library's distributions differ between implementations. The same seed gives
// the same draws on every platform. Not thread-safe.
class SampleRandom {
public:
  explicit SampleRandom(std::uint64_t seed) : m_engine(seed) {}

  std::uint64_t next() { return m_engine(); }

  // Uniform in [0, bound); 0 when bound is 0. Rejection keeps it unbiased.
  std::uint64_t below(std::uint64_t bound) {
    if (bound == 0) return 0;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t draw = next();
    while (draw >= limit) draw = next();
    return draw % bound;
  }

  // Uniform in [low, high]; low when high < low.
  std::int64_t between(std::int64_t low, std::int64_t high) {
    if (high <= low) return low;
    const auto span = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    if (span == UINT64_MAX) return static_cast<std::int64_t>(next());
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(low) + below(span + 1));
  }

  // Uniform in [0, 1) with 53 random bits.
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // True with probability `probability`.
  bool chance(double probability) { return unit() < probability; }

  // An index drawn with weights given as running totals (entry i is the sum of the
  // weights of 0 to i, the last one positive); equal neighbours mean weight zero.
  std::size_t weighted(std::span<const std::uint64_t> runningTotals) {
    const std::uint64_t draw = below(runningTotals.back());
    return static_cast<std::size_t>(
        std::upper_bound(runningTotals.begin(), runningTotals.end(), draw) - runningTotals.begin());
  }

private:
  std::mt19937_64 m_engine;
};

}  // namespace wrenlow
