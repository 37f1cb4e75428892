#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace aldercore::testing {

// A copy of the test process made with fork(), running `body` and leaving with its
// result as the exit status (1 when it throws), never returning into the test runner.
// Fork only while the test process has no other threads.
class ChildProcess {
public:
  explicit ChildProcess(const std::function<int()>& body);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return m_pid; }

  // Waits for the child to end; its exit status, or -signal when a signal ended it.
  int wait();
  // Sends SIGKILL and waits.
  int kill();

private:
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
};

// One-way byte channel between a parent and a child, for "I am ready" and "go" signals.
class Pipe {
public:
  Pipe();
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  // Blocks until the byte is written; false on failure.
  bool send(char byte = '.') const;
  // Blocks until a byte arrives; false when the other side closed without sending.
  bool receive(char* byte = nullptr) const;

private:
  int m_read = -1;
  int m_write = -1;
};

}  // namespace aldercore::testing
