#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace aldercore::LowerHex {

// The 8 digits of the 4 bytes of `fourBytes`, lowest byte first: each byte's
// high nibble and low nibble, as '0' to '9' and 'a' to 'f'. Every nibble is spread
// into a byte of a 64-bit word, and the eight are turned into digits at once.
// Returns the end.
inline char* writeFour(char* out, std::uint32_t fourBytes) {
  std::uint64_t spread = fourBytes;
  spread = (spread | spread << 16) & 0x0000FFFF0000FFFFu;
  spread = (spread | spread << 8) & 0x00FF00FF00FF00FFu;
  const std::uint64_t nibbles =
      ((spread >> 4) & 0x000F000F000F000Fu) | ((spread & 0x000F000F000F000Fu) << 8);
  // 1 in every byte whose nibble is 10 or more, which takes 'a' - '0' - 10 more.
  const std::uint64_t letters = ((nibbles + 0x0606060606060606u) >> 4) & 0x0101010101010101u;
  const std::uint64_t digits = nibbles + 0x3030303030303030u + letters * 0x27u;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &digits, 8);
  } else {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<char>(digits >> (8 * k));
  }
  return out + 8;
}

// The four bytes of `x` in the opposite order.
constexpr std::uint32_t reversed(std::uint32_t x) {
  return (x >> 24) | ((x >> 8) & 0xFF00u) | ((x << 8) & 0xFF0000u) | (x << 24);
}

// Writes two digits per byte, most significant first, and returns the end.
inline char* write(char* out, const std::uint8_t* bytes, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, bytes + i, 4);
    if constexpr (std::endian::native == std::endian::big) four = reversed(four);
    out = writeFour(out, four);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  for (; i < count; ++i, out += 2) {
    out[0] = kDigits[bytes[i] >> 4];
    out[1] = kDigits[bytes[i] & 0x0F];
  }
  return out;
}

// Writes the 16 digits of `bits`, leading zeros included, and returns the end.
inline char* write(char* out, std::uint64_t bits) {
  out = writeFour(out, reversed(static_cast<std::uint32_t>(bits >> 32)));
  return writeFour(out, reversed(static_cast<std::uint32_t>(bits)));
}

}  // namespace aldercore::LowerHex
