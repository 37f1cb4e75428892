#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace aldercore::json_detail {

// Eight bytes of string content at a time, for the reader and the writer: whether
// any of them is a quotation mark, a backslash or a control character, the bytes
// that a JSON string cannot hold as they are. Exact, with no false positives.
inline bool hasByteToEscape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;  // 0x0101...01
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  const auto hasZero = [](std::uint64_t x) { return (x - kOnes) & ~x & kHighBits; };
  const std::uint64_t below20 = (word - kOnes * 0x20) & ~word & kHighBits;
  return (hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\')) | below20) != 0;
}

// Whether any of the eight bytes is beyond ASCII.
inline bool hasNonASCII(std::uint64_t word) {
  return (word & (~std::uint64_t{0} / 255 * 0x80)) != 0;
}

// The eight bytes at `data`, in memory order.
inline std::uint64_t loadWord(const char* data) {
  std::uint64_t word = 0;
  std::memcpy(&word, data, sizeof word);
  return word;
}

// The last `count` (fewer than eight) bytes at `data`, padded with a byte that is
// plain ASCII and needs no escape.
inline std::uint64_t loadTail(const char* data, std::size_t count) {
  char padded[8] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'};
  std::memcpy(padded, data, count);
  return loadWord(padded);
}

}  // namespace aldercore::json_detail
