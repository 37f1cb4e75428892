#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace wrenlow::testsupport {

// Runs `work` as a user who is bound by file permissions, and returns what it returned:
// in this process when it is not root, else in a child process that has become the user
// "nobody" (which `hand` gives the files to first). Nothing when running as root on a
// system without that user. `work` must not use test assertions (the child's are lost).
class UnprivilegedUser {
public:
  // Nothing when no unprivileged user can be had.
  static std::optional<UnprivilegedUser> find();

  // Gives `folder` and every file in it to the user, and lets the user write them or
  // only read them (the folder then takes no new file either).
  void hand(const std::filesystem::path& folder, bool writable) const;

  std::string run(const std::function<std::string()>& work) const;

private:
  UnprivilegedUser(bool isRoot, unsigned user, unsigned group)
      : m_switches(isRoot), m_user(user), m_group(group) {}

  bool m_switches;
  unsigned m_user;
  unsigned m_group;
};

}  // namespace wrenlow::testsupport
