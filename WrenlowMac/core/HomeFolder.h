#pragma once

#include <filesystem>
#include <string>

namespace wrenlow {

// The current user's home folder: HOME when it is set and not empty, else the password
// database's entry, else "/" (a folder that holds no Messages database).
std::filesystem::path homeFolder();

// `path` as people write it: "~" for `home` itself, "~/backup/sms.db" for a path inside
// it (component by component, so "/home/ann2" is not inside "/home/ann"), and the path
// unchanged anywhere else. Both are taken as written, without touching the file system.
std::string homeRelativePath(const std::filesystem::path& path,
                             const std::filesystem::path& home = homeFolder());

}  // namespace wrenlow
