#include "WrenlowMac/core/HomeFolder.h"

#include <cstdlib>
#include <iterator>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace wrenlow {

std::filesystem::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return "/";
}

std::string homeRelativePath(const std::filesystem::path& path, const std::filesystem::path& home) {
  const std::filesystem::path normalHome = home.lexically_normal();
  const std::filesystem::path normalPath = path.lexically_normal();
  // A relative home, or "/" (inside which every absolute path lies), says nothing.
  if (!normalHome.is_absolute() || normalHome == normalHome.root_path()) return path.string();
  auto homePart = normalHome.begin();
  auto pathPart = normalPath.begin();
  for (; homePart != normalHome.end(); ++homePart, ++pathPart) {
    // A trailing separator leaves an empty last component ("/home/ann/").
    if (homePart->empty() && std::next(homePart) == normalHome.end()) break;
    if (pathPart == normalPath.end() || *pathPart != *homePart) return path.string();
  }
  std::string text = "~";
  for (; pathPart != normalPath.end(); ++pathPart) {
    if (pathPart->empty()) continue;
    text += '/';
    text += pathPart->string();
  }
  return text;
}

}  // namespace wrenlow
