#include "Aldercore/stores/WatchStateTransfer.h"

#include "Aldercore/stores/StoredJSON.h"

#include <string>

namespace aldercore::WatchStateTransfer {
namespace {

// The payloads' dates are ISO 8601 text, which both ends of the link read alike.
template <class Record>
constexpr StoredJSON<Record> kPayloadJSON(DateCodingStrategy::iso8601);

template <class Record>
PayloadDictionary payloadOf(std::string_view key, const Record& record) {
  return {{std::string(key), PayloadValue(kPayloadJSON<Record>.encode(record))}};
}

template <class Record>
std::optional<Record> recordIn(std::string_view key, const PayloadDictionary& payload) {
  const auto entry = payload.find(std::string(key));
  if (entry == payload.end()) return std::nullopt;
  const Data* bytes = entry->second.data();
  if (!bytes) return std::nullopt;
  return kPayloadJSON<Record>.decode(*bytes);
}

}  // namespace

PayloadDictionary applicationContext(const WatchStateSnapshot& snapshot) {
  return payloadOf(applicationContextKey, snapshot);
}

std::optional<WatchStateSnapshot> snapshot(const PayloadDictionary& payload) {
  auto decoded = recordIn<WatchStateSnapshot>(applicationContextKey, payload);
  if (!decoded || decoded->version != WatchStateSnapshot::schemaVersion) return std::nullopt;
  return decoded;
}

PayloadDictionary acknowledgementUserInfo(const WatchStateAcknowledgement& acknowledgement) {
  return payloadOf(acknowledgementUserInfoKey, acknowledgement);
}

std::optional<WatchStateAcknowledgement> acknowledgement(const PayloadDictionary& payload) {
  return recordIn<WatchStateAcknowledgement>(acknowledgementUserInfoKey, payload);
}

}  // namespace aldercore::WatchStateTransfer
