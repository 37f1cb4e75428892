#pragma once

#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/MessagesActivityReading.h"
#include "WrenlowMac/core/MessagesScanError.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <variant>
#include <vector>

namespace wrenlow::testsupport {

// A MessagesActivityReading whose answers a test scripts. Each call takes the oldest
// answer given so far; a call with no answer left stays pending until the test gives
// one, so a test decides exactly when a probe or a scan finishes. Every call is recorded.
// Safe to call from any thread (the coordinator probes on a background thread).
class ScriptedMessagesReader final : public MessagesActivityReading {
public:
  struct ScanCall {
    int days = 0;
    aldercore::Instant now;
    bool operator==(const ScanCall&) const = default;
  };

  Future<MessagesAccessState> checkAccess() const override;
  Future<MessagesScanSummary> scan(int days, aldercore::Instant now) const override;

  // Answers the oldest pending probe, or the next probe to come.
  void answerAccess(MessagesAccessState state);
  // Answers the oldest pending scan, or the next scan to come, with a summary or a failure.
  void answerScan(MessagesScanSummary summary);
  void failScan(MessagesScanError error);
  void failScan(std::exception_ptr error);

  int accessCallCount() const;
  std::vector<ScanCall> scanCalls() const;
  // Waits until at least `count` probes were made; false when `timeout` passed first.
  bool waitForAccessCalls(int count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
  using ScanAnswer = std::variant<MessagesScanSummary, std::exception_ptr>;
  static void settle(Promise<MessagesScanSummary>& promise, ScanAnswer answer);
  void answer(ScanAnswer answer);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_called;
  mutable int m_accessCalls = 0;
  mutable std::vector<ScanCall> m_scanCalls;
  mutable std::deque<MessagesAccessState> m_accessAnswers;
  mutable std::deque<Promise<MessagesAccessState>> m_pendingAccess;
  mutable std::deque<ScanAnswer> m_scanAnswers;
  mutable std::deque<Promise<MessagesScanSummary>> m_pendingScans;
};

}  // namespace wrenlow::testsupport
