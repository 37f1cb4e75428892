/*
 * Runs a function in a forked copy of the process and passes single bytes between processes
 * through a pipe. The fork happens in the constructor and the child exits there, so only the
 * parent goes on with the object. wait() collects the child and keeps its result, and kill()
 * returns through it too.
 */
#include "Aldercore/platform/tests/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace aldercore::testing {

ChildProcess::ChildProcess(const std::function<int()>& body) {
  // Empties the stdio buffers first, or the child would inherit pending output and print it again
  // at its own flush.
  std::fflush(nullptr);
  m_pid = ::fork();
  if (m_pid < 0) throw std::runtime_error("fork failed");
  if (m_pid == 0) {
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "child process failed: %s\n", error.what());
    } catch (...) {
      std::fprintf(stderr, "child process failed\n");
    }
    std::fflush(nullptr);
    // Skips the test runner's exit handlers, which belong to the parent.
    ::_exit(status);
  }
}

ChildProcess::~ChildProcess() {
  if (!m_ended) kill();
}

int ChildProcess::wait() {
  // waitpid() can collect a child just once, so later calls answer from the kept status.
  if (m_ended) return m_status;
  int raw = 0;
  while (::waitpid(m_pid, &raw, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  m_ended = true;
  // An exit with 3 gives 3; an end by SIGKILL gives -9.
  m_status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
  return m_status;
}

int ChildProcess::kill() {
  if (!m_ended) ::kill(m_pid, SIGKILL);
  return wait();
}

Pipe::Pipe() {
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
  m_read = ends[0];
  m_write = ends[1];
}

Pipe::~Pipe() {
  ::close(m_read);
  ::close(m_write);
}

bool Pipe::send(char byte) const {
  while (true) {
    const ssize_t written = ::write(m_write, &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno != EINTR) return false;
  }
}

bool Pipe::receive(char* byte) const {
  char received = 0;
  while (true) {
    const ssize_t count = ::read(m_read, &received, 1);
    if (count == 1) {
      if (byte) *byte = received;
      return true;
    }
    if (count == 0 || errno != EINTR) return false;
  }
}

}  // namespace aldercore::testing
