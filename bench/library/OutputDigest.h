#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// 64-bit FNV-1a over the text form of every output a benchmark computes, doubles written
// with all 17 significant digits: it only has to show that two runs, or two versions of
// the code, computed something different.
class OutputDigest {
public:
  void add(std::string_view text) {
    for (const char c : text) {
      m_hash ^= static_cast<unsigned char>(c);
      m_hash *= 0x100000001b3u;
    }
    m_hash ^= 0xffu;  // a separator no text contains, so outputs cannot run together
    m_hash *= 0x100000001b3u;
  }
  void add(const std::string& text) { add(std::string_view(text)); }
  void add(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    add(std::string_view(buffer));
  }
  void add(int value) { add(std::string_view(std::to_string(value))); }

  std::uint64_t value() const { return m_hash; }
  std::string hex() const {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(m_hash));
    return buffer;
  }

private:
  std::uint64_t m_hash = 0xcbf29ce484222325u;
};
