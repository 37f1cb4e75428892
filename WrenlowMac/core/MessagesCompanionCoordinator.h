#pragma once

#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/Executor.h"
#include "WrenlowMac/core/Future.h"
#include "WrenlowMac/core/MessagesAccessState.h"
#include "WrenlowMac/core/MessagesActivityReading.h"
#include "WrenlowMac/core/MessagesScanSummary.h"
#include "WrenlowMac/core/Subscription.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace wrenlow {

// The app's one piece of shared state: the Messages access state, the chosen window, the
// running scan, the last summary and the last error text, and the two user actions.
// Confined to the main thread: construct it, read and write it, and call its operations
// there only; `mainExecutor` must run its work on that same thread. Background work never
// touches it, and results are written back through `mainExecutor`. Each property notifies
// its observers (on the main thread) only when its value really changes.
class MessagesCompanionCoordinator {
public:
  using Clock = std::function<aldercore::Instant()>;

  static constexpr int kDefaultSelectedDays = 90;

  // `now` gives the instant a scan's window ends at; the app passes the system clock.
  MessagesCompanionCoordinator(std::shared_ptr<const MessagesActivityReading> reader,
                               std::shared_ptr<Executor> mainExecutor,
                               Clock now = aldercore::Instant::now);
  ~MessagesCompanionCoordinator();
  MessagesCompanionCoordinator(const MessagesCompanionCoordinator&) = delete;
  MessagesCompanionCoordinator& operator=(const MessagesCompanionCoordinator&) = delete;

  // Starts as `checking`.
  MessagesAccessState accessState() const;
  // The last successful scan; absent until one succeeds, kept when a later scan fails.
  const std::optional<MessagesScanSummary>& summary() const;
  bool isScanning() const;
  // The user text of the last failed scan; cleared when a probe or a scan starts.
  const std::optional<std::string>& errorMessage() const;
  // The window of the next scan in days; 90 at first. Writing it starts nothing.
  int selectedDays() const;
  void setSelectedDays(int days);
  const MessagesActivityReading& reader() const;

  // Re-probes access on a background thread at utility priority: `accessState` goes to
  // `checking`, then to the probe's answer. Does nothing while a scan runs. Never fails;
  // the returned future is settled on the main thread once the state is written.
  Future<void> refreshAccess();

  // Scans `selectedDays` days back from now when access is `ready` and no scan runs
  // (otherwise does nothing). Never fails: a failure's user text lands in `errorMessage`,
  // and `accessRequired` also moves `accessState` to `needsFullDiskAccess`. The returned
  // future is settled on the main thread once `isScanning` is false again.
  Future<void> scan();

  // Observers are called on the main thread with the new value, after it is stored.
  Subscription observeAccessState(std::function<void(MessagesAccessState)> observer);
  Subscription observeSummary(
      std::function<void(const std::optional<MessagesScanSummary>&)> observer);
  Subscription observeIsScanning(std::function<void(bool)> observer);
  Subscription observeErrorMessage(std::function<void(const std::optional<std::string>&)> observer);
  Subscription observeSelectedDays(std::function<void(int)> observer);

private:
  struct State;

  std::shared_ptr<State> m_state;
};

}  // namespace wrenlow
