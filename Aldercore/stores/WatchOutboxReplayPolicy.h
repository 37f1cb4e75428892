#pragma once

namespace aldercore::WatchOutboxReplayPolicy {

// Whether undelivered state may be sent again: only when the link's activation has
// completed, the phone is reachable and a container for the outbox exists.
constexpr bool shouldReplay(bool activationComplete, bool phoneReachable, bool hasContainer) {
  return activationComplete && phoneReachable && hasContainer;
}

}  // namespace aldercore::WatchOutboxReplayPolicy
