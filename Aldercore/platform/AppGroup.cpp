#include "Aldercore/platform/AppGroup.h"

#include <cstdlib>

#ifndef SOLVANE_APP_GROUP_ID
#error "SOLVANE_APP_GROUP_ID names the build's app group; the build sets it"
#endif

namespace aldercore::AppGroup {

std::string_view buildIdentifier() { return SOLVANE_APP_GROUP_ID; }

std::string identifierFromEnvironment(const char* environmentValue) {
  if (environmentValue && *environmentValue) return environmentValue;
  return std::string(buildIdentifier());
}

const std::string& identifier() {
  static const std::string resolved =
      identifierFromEnvironment(std::getenv(std::string(kEnvironmentVariable).c_str()));
  return resolved;
}

}  // namespace aldercore::AppGroup
