#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace aldercore::testing {

// Sets the TZ environment variable for one test and restores it afterwards.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* value) {
    if (const char* old = std::getenv("TZ")) m_old = old;
    ::setenv("TZ", value, 1);
  }
  ~ScopedTimeZone() {
    if (m_old) {
      ::setenv("TZ", m_old->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
  std::optional<std::string> m_old;
};

}  // namespace aldercore::testing
