#include "Aldercore/contracts/OnDeviceAggregate.h"

#include "Aldercore/foundations/ISO8601.h"

namespace aldercore {

std::string OnDeviceAggregate::id() const {
  std::string identity;
  identity.reserve(sourceInstanceKey.size() + date.size() + dataType.size() + 2);
  identity.append(sourceInstanceKey).append(1, '|').append(date).append(1, '|').append(dataType);
  return identity;
}

bool OnDeviceAggregate::isStale(Instant now) const {
  if (freshnessDeadline) {
    if (const auto deadline = ISO8601::parseInstant(*freshnessDeadline)) return *deadline <= now;
  }
  return stale.value_or(false);
}

}  // namespace aldercore
