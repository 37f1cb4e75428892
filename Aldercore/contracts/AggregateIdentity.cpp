#include "Aldercore/contracts/AggregateIdentity.h"

#include "Aldercore/contracts/LowerHex.h"
#include "Aldercore/contracts/SHA256.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>

namespace aldercore::AggregateIdentity {
namespace {

// Writes a key's parts one after another into a buffer the caller sized from
// `maximumKeySize`; overrunning it is a fault of that bound, caught by the assertions.
class KeyWriter {
public:
  KeyWriter(char* out, std::size_t capacity) : m_start(out), m_at(out), m_end(out + capacity) {}
  void put(std::string_view text) {
    assert(text.size() <= static_cast<std::size_t>(m_end - m_at));
    if (text.empty()) return;
    std::memcpy(m_at, text.data(), text.size());
    m_at += text.size();
  }
  void putBits(double value) {
    assert(m_end - m_at >= 16);
    m_at = LowerHex::write(m_at, std::bit_cast<std::uint64_t>(value));
  }
  void putDecimal(std::int64_t value) {
    const auto written = std::to_chars(m_at, m_end, value);
    assert(written.ec == std::errc());
    m_at = written.ptr;
  }
  std::size_t size() const { return static_cast<std::size_t>(m_at - m_start); }

private:
  char* m_start;
  char* m_at;
  char* m_end;
};

struct DailyValueContent {
  std::string_view date;
  std::string_view dataType;
  double value;
  std::string_view unit;
  std::optional<std::int64_t> sampleCount;
  std::optional<double> quality;
  std::optional<std::string_view> replaces;

  // "|sampleCount:" with 20 characters of a 64-bit integer, "|quality:" with 16
  // digits, "|replaces:" with the id.
  std::size_t maximumKeySize() const {
    return date.size() + dataType.size() + unit.size() + 3 + 16 + 13 + 20 + 9 + 16 + 10 +
           (replaces ? replaces->size() : 0);
  }

  template <class Out>
  void writeKey(Out& out) const {
    out.put(date);
    out.put("|");
    out.put(dataType);
    out.put("|");
    out.putBits(value);
    out.put("|");
    out.put(unit);
    if (sampleCount) {
      out.put("|sampleCount:");
      out.putDecimal(*sampleCount);
    }
    if (quality) {
      out.put("|quality:");
      out.putBits(*quality);
    }
    if (replaces) {
      out.put("|replaces:");
      out.put(*replaces);
    }
  }
};

struct DeletionContent {
  std::string_view date;
  std::string_view dataType;
  std::optional<std::string_view> replaces;

  // "|" and "|deleted", then "|replaces:" with the id.
  std::size_t maximumKeySize() const {
    return date.size() + dataType.size() + 9 + 10 + (replaces ? replaces->size() : 0);
  }

  template <class Out>
  void writeKey(Out& out) const {
    out.put(date);
    out.put("|");
    out.put(dataType);
    out.put("|deleted");
    if (replaces) {
      out.put("|replaces:");
      out.put(*replaces);
    }
  }
};

template <class Content>
std::string keyText(const Content& content) {
  std::string key(content.maximumKeySize(), '\0');
  KeyWriter writer(key.data(), key.size());
  content.writeKey(writer);
  key.resize(writer.size());
  return key;
}

// "<kind>:<date>:<dataType>:" and the digest of the content's key. Ids are derived in
// bulk, so a key of the usual size (a date, a data type, a unit and a few numbers)
// is written on the stack; the id is the one allocation.
template <class Content>
std::string identity(std::string_view kind, const Content& content) {
  constexpr std::size_t kInlineKey = 256;
  char inlineKey[kInlineKey];
  std::string longKey;
  char* key = inlineKey;
  std::size_t capacity = kInlineKey;
  if (const std::size_t maximum = content.maximumKeySize(); maximum > kInlineKey) {
    longKey.resize(maximum);
    key = longKey.data();
    capacity = maximum;
  }
  KeyWriter keyWriter(key, capacity);
  content.writeKey(keyWriter);
  const SHA256::Digest digest = SHA256::hash({key, keyWriter.size()});

  std::string id(
      kind.size() + content.date.size() + content.dataType.size() + 3 + 2 * digest.size(), '\0');
  KeyWriter idWriter(id.data(), id.size());
  idWriter.put(kind);
  idWriter.put(":");
  idWriter.put(content.date);
  idWriter.put(":");
  idWriter.put(content.dataType);
  idWriter.put(":");
  LowerHex::write(id.data() + id.size() - 2 * digest.size(), digest.data(), digest.size());
  return id;
}

}  // namespace

std::string bitPatternText(double value) {
  std::string text(16, '\0');
  LowerHex::write(text.data(), std::bit_cast<std::uint64_t>(value));
  return text;
}

std::string dailyValueKey(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId) {
  return keyText(DailyValueContent{date, dataType, value, unit, sampleCount, quality,
                                   replacesUpstreamRecordId});
}

std::string deletionKey(std::string_view date, std::string_view dataType,
                        std::optional<std::string_view> replacesUpstreamRecordId) {
  return keyText(DeletionContent{date, dataType, replacesUpstreamRecordId});
}

std::string dailyIdentity(std::string_view date, std::string_view dataType, double value,
                          std::string_view unit, std::optional<std::int64_t> sampleCount,
                          std::optional<double> quality,
                          std::optional<std::string_view> replacesUpstreamRecordId) {
  return identity("daily", DailyValueContent{date, dataType, value, unit, sampleCount, quality,
                                             replacesUpstreamRecordId});
}

std::string dailyDeletionIdentity(std::string_view date, std::string_view dataType,
                                  std::optional<std::string_view> replacesUpstreamRecordId) {
  return identity("daily-delete", DeletionContent{date, dataType, replacesUpstreamRecordId});
}

}  // namespace aldercore::AggregateIdentity
