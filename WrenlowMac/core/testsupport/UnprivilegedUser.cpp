/*
 * Runs a test's callback under an account that file permissions bind, and brings its string result
 * back. `find` picks the account, `hand` sets the files up for it, and `run` then calls the work
 * directly or in a forked child that gives up root and answers through a pipe. The choice between
 * the two is made once, in `find`, and both later calls follow it through `m_switches`.
 */
#include "WrenlowMac/core/testsupport/UnprivilegedUser.h"

#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wrenlow::testsupport {

std::optional<UnprivilegedUser> UnprivilegedUser::find() {
  if (::geteuid() != 0) return UnprivilegedUser(false, ::geteuid(), ::getegid());
  const passwd* nobody = ::getpwnam("nobody");
  // A "nobody" whose user ID is 0 would still be root and pass permission checks, so it counts as
  // no user at all.
  if (!nobody || nobody->pw_uid == 0) return std::nullopt;
  return UnprivilegedUser(true, nobody->pw_uid, nobody->pw_gid);
}

void UnprivilegedUser::hand(const std::filesystem::path& folder, bool writable) const {
  const auto give = [&](const std::filesystem::path& path, ::mode_t mode) {
    if (m_switches && ::chown(path.c_str(), m_user, m_group) != 0) {
      throw std::runtime_error("cannot give " + path.string() + " to the unprivileged user");
    }
    if (::chmod(path.c_str(), mode) != 0) {
      throw std::runtime_error("cannot change the mode of " + path.string());
    }
  };
  // The iteration does not descend into subfolders, and each entry gets a file mode without the
  // execute bit, so `folder` is expected to hold plain files.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    give(entry.path(), writable ? 0644 : 0444);
  }
  // The execute bits stay set even when read-only, because without them the user could not reach
  // the files inside.
  give(folder, writable ? 0755 : 0555);
}

std::string UnprivilegedUser::run(const std::function<std::string()>& work) const {
  if (!m_switches) return work();
  int channel[2];
  if (::pipe(channel) != 0) throw std::runtime_error("cannot make a pipe");
  const ::pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    ::close(channel[0]);
    // The order matters: once `setuid` has dropped root, the process may no longer change its
    // groups. Clearing the supplementary groups keeps root's group memberships from granting
    // access.
    if (::setgroups(0, nullptr) != 0 || ::setgid(m_group) != 0 || ::setuid(m_user) != 0) {
      ::_exit(2);
    }
    const std::string answer = work();
    const ssize_t written = ::write(channel[1], answer.data(), answer.size());
    ::_exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 3);
  }
  ::close(channel[1]);
  std::string answer;
  char buffer[4096];
  // Reading ends when no write end is open, which is why the parent closes its own copy first.
  // Draining before `waitpid` also matters: a child with more to write than the pipe holds would
  // otherwise block while the parent waits for it.
  for (ssize_t length; (length = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    answer.append(buffer, static_cast<std::size_t>(length));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child exits with 2 when it could not change user and 3 when its answer was not written
  // whole. The message shows the raw wait status, so an exit code of 2 typically appears as 512.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the unprivileged child failed (status " + std::to_string(status) +
                             ")");
  }
  return answer;
}

}  // namespace wrenlow::testsupport
