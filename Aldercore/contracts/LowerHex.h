#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace aldercore::LowerHex {

// Every byte's two lower-case hexadecimal digits, "000102...feff".
inline constexpr std::array<char, 512> kPairs = [] {
  constexpr char kDigits[] = "0123456789abcdef";
  std::array<char, 512> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    pairs[2 * byte] = kDigits[byte >> 4];
    pairs[2 * byte + 1] = kDigits[byte & 0x0F];
  }
  return pairs;
}();

// Writes two digits per byte, most significant first, and returns the end.
inline char* write(char* out, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, out += 2) std::memcpy(out, &kPairs[2 * bytes[i]], 2);
  return out;
}

// Writes the 16 digits of `bits`, leading zeros included, and returns the end.
inline char* write(char* out, std::uint64_t bits) {
  for (int shift = 56; shift >= 0; shift -= 8, out += 2) {
    std::memcpy(out, &kPairs[2 * ((bits >> shift) & 0xFF)], 2);
  }
  return out;
}

}  // namespace aldercore::LowerHex
