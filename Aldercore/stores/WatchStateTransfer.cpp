#include "Aldercore/stores/WatchStateTransfer.h"

#include "Aldercore/foundations/JSONCoding.h"

#include <string>

namespace aldercore::WatchStateTransfer {
namespace {

// Each call makes its own coder, so the operations share nothing and run on any thread.
template <class Record>
PayloadDictionary payloadOf(std::string_view key, const Record& record) {
  const JSONEncoder encoder(DateCodingStrategy::iso8601);
  return {{std::string(key), PayloadValue(dataFromText(encoder.encode(record)))}};
}

template <class Record>
std::optional<Record> recordIn(std::string_view key, const PayloadDictionary& payload) {
  const auto entry = payload.find(std::string(key));
  if (entry == payload.end()) return std::nullopt;
  const Data* bytes = entry->second.data();
  if (!bytes) return std::nullopt;
  const JSONDecoder decoder(DateCodingStrategy::iso8601);
  try {
    return decoder.decode<Record>(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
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
