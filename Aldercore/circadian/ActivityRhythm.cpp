/*
 * Writes the five numbers of a rhythm as keyed values and reads them back. Both directions spell
 * out each key, so a key renamed in encode must be renamed in decode too, or stored data stops
 * reading back.
 */
#include "Aldercore/circadian/ActivityRhythm.h"

namespace aldercore {

void ActivityRhythm::encode(KeyedEncodingContainer& container) const {
  container.encode("m10OnsetHour", m10OnsetHour);
  container.encode("m10", m10);
  container.encode("l5", l5);
  container.encode("mesor", mesor);
  container.encode("relativeAmplitude", relativeAmplitude);
}

ActivityRhythm ActivityRhythm::decode(const KeyedDecodingContainer& container) {
  ActivityRhythm rhythm;
  rhythm.m10OnsetHour = container.decode<double>("m10OnsetHour");
  rhythm.m10 = container.decode<double>("m10");
  rhythm.l5 = container.decode<double>("l5");
  rhythm.mesor = container.decode<double>("mesor");
  rhythm.relativeAmplitude = container.decode<double>("relativeAmplitude");
  return rhythm;
}

}  // namespace aldercore
