/*
 * Writes a session's day and two durations in minutes as keyed values and reads them back. The key
 * strings in encode and decode must stay identical for stored sessions to load.
 */
#include "Aldercore/circadian/SleepSession.h"

namespace aldercore {

void SleepSession::encode(KeyedEncodingContainer& container) const {
  container.encode("date", date);
  container.encode("midSleepMinutes", midSleepMinutes);
  container.encode("asleepMinutes", asleepMinutes);
}

SleepSession SleepSession::decode(const KeyedDecodingContainer& container) {
  SleepSession session;
  session.date = container.decode<std::string>("date");
  session.midSleepMinutes = container.decode<double>("midSleepMinutes");
  session.asleepMinutes = container.decode<double>("asleepMinutes");
  return session;
}

}  // namespace aldercore
