#include "Aldercore/platform/StoreLocations.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#ifdef __APPLE__
#include <stdlib.h>  // getprogname
#else
#include <errno.h>  // program_invocation_short_name
#endif

namespace aldercore {
namespace {

std::optional<std::filesystem::path> absolutePath(const char* text) {
  if (!text || !*text) return std::nullopt;
  std::filesystem::path path(text);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<std::filesystem::path> homeFolder() {
  if (auto home = absolutePath(std::getenv("HOME"))) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    return absolutePath(found->pw_dir);
  }
  return std::nullopt;
}

std::string currentExecutableName() {
#ifdef __APPLE__
  const char* name = ::getprogname();
  return name ? name : "";
#else
  std::array<char, 4096> target{};
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
  if (length > 0) {
    return std::filesystem::path(std::string(target.data(), static_cast<std::size_t>(length)))
        .filename()
        .string();
  }
  return program_invocation_short_name ? program_invocation_short_name : "";
#endif
}

bool isPlainName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
  });
}

}  // namespace

StoreLocations StoreLocations::current() {
  StoreLocations locations;
  locations.home = homeFolder();
  locations.xdgDataHome = absolutePath(std::getenv("XDG_DATA_HOME"));
  locations.executableName = currentExecutableName();
  return locations;
}

std::optional<std::filesystem::path> StoreLocations::dataFolder(
    std::string_view name, const std::filesystem::path& appleFolder) const {
  if (!isPlainName(name)) return std::nullopt;
  const bool hasHome = home && home->is_absolute();
  if (layout == Layout::groupContainers) {
    if (!hasHome) return std::nullopt;
    return *home / "Library" / appleFolder / name;
  }
  if (xdgDataHome && xdgDataHome->is_absolute()) return *xdgDataHome / name;
  if (!hasHome) return std::nullopt;
  return *home / ".local" / "share" / name;
}

std::optional<std::filesystem::path> StoreLocations::containerDirectory(
    std::string_view appGroupIdentifier) const {
  return dataFolder(appGroupIdentifier, "Group Containers");
}

std::optional<std::filesystem::path> StoreLocations::standardDirectory() const {
  return dataFolder(executableName, "Application Support");
}

}  // namespace aldercore
