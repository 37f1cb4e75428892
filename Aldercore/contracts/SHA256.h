#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace aldercore {

// SHA-256 (FIPS 180-4) of a byte string, through OpenSSL's EVP interface.
// Never fails: a library that cannot compute SHA-256 stops the process with a
// message, since no caller could go on without it. Safe to call from any thread.
namespace SHA256 {

using Digest = std::array<std::uint8_t, 32>;

Digest hash(std::string_view bytes);

// The 64 lower-case hexadecimal digits of the digest.
std::string hexDigest(std::string_view bytes);

}  // namespace SHA256
}  // namespace aldercore
