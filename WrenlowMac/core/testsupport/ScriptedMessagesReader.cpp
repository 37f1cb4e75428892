#include "WrenlowMac/core/testsupport/ScriptedMessagesReader.h"

#include <utility>

namespace wrenlow::testsupport {

Future<MessagesAccessState> ScriptedMessagesReader::checkAccess() const {
  Promise<MessagesAccessState> promise;
  {
    std::lock_guard lock(m_mutex);
    ++m_accessCalls;
    if (!m_accessAnswers.empty()) {
      promise.setValue(m_accessAnswers.front());
      m_accessAnswers.pop_front();
    } else {
      m_pendingAccess.push_back(promise);
    }
  }
  m_called.notify_all();
  return promise.future();
}

Future<MessagesScanSummary> ScriptedMessagesReader::scan(int days, aldercore::Instant now) const {
  Promise<MessagesScanSummary> promise;
  {
    std::lock_guard lock(m_mutex);
    m_scanCalls.push_back({days, now});
    if (!m_scanAnswers.empty()) {
      settle(promise, std::move(m_scanAnswers.front()));
      m_scanAnswers.pop_front();
    } else {
      m_pendingScans.push_back(promise);
    }
  }
  m_called.notify_all();
  return promise.future();
}

void ScriptedMessagesReader::answerAccess(MessagesAccessState state) {
  std::unique_lock lock(m_mutex);
  if (m_pendingAccess.empty()) {
    m_accessAnswers.push_back(state);
    return;
  }
  Promise<MessagesAccessState> promise = std::move(m_pendingAccess.front());
  m_pendingAccess.pop_front();
  lock.unlock();
  promise.setValue(state);
}

void ScriptedMessagesReader::answerScan(MessagesScanSummary summary) { answer(std::move(summary)); }

void ScriptedMessagesReader::failScan(MessagesScanError error) {
  answer(std::make_exception_ptr(makeScanFailure(error)));
}

void ScriptedMessagesReader::failScan(std::exception_ptr error) { answer(std::move(error)); }

void ScriptedMessagesReader::answer(ScanAnswer answer) {
  std::unique_lock lock(m_mutex);
  if (m_pendingScans.empty()) {
    m_scanAnswers.push_back(std::move(answer));
    return;
  }
  Promise<MessagesScanSummary> promise = std::move(m_pendingScans.front());
  m_pendingScans.pop_front();
  lock.unlock();
  settle(promise, std::move(answer));
}

void ScriptedMessagesReader::settle(Promise<MessagesScanSummary>& promise, ScanAnswer answer) {
  if (auto* summary = std::get_if<MessagesScanSummary>(&answer)) {
    promise.setValue(std::move(*summary));
  } else {
    promise.setException(std::get<std::exception_ptr>(answer));
  }
}

int ScriptedMessagesReader::accessCallCount() const {
  std::lock_guard lock(m_mutex);
  return m_accessCalls;
}

std::vector<ScriptedMessagesReader::ScanCall> ScriptedMessagesReader::scanCalls() const {
  std::lock_guard lock(m_mutex);
  return m_scanCalls;
}

bool ScriptedMessagesReader::waitForAccessCalls(int count,
                                                std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_mutex);
  return m_called.wait_for(lock, timeout, [&] { return m_accessCalls >= count; });
}

}  // namespace wrenlow::testsupport
