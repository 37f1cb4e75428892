#include "fuzz/RoundTrip.h"

#include <cstdio>
#include <cstdlib>

namespace aldercore::fuzz {

void failRoundTrip(const char* what, std::string_view first, std::string_view second) {
  std::fprintf(stderr, "round trip broken: %s\n  first:  %.*s\n  second: %.*s\n", what,
               static_cast<int>(first.size()), first.data(), static_cast<int>(second.size()),
               second.data());
  std::abort();
}

}  // namespace aldercore::fuzz
