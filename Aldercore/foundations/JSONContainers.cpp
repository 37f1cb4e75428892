#include "Aldercore/foundations/JSONContainers.h"

#include <algorithm>
#include <stdexcept>

namespace aldercore {

void KeyedEncodingContainer::writeKey(std::string_view key) {
  if (m_restricted) {
    if (key != m_onlyKey || m_wroteOnlyKey) {
      throw std::logic_error("a field's coding wrote the key \"" + std::string(key) +
                             "\"; it may write only its own key \"" + std::string(m_onlyKey) +
                             "\", once");
    }
    m_wroteOnlyKey = true;
  }
  m_writer.writeKey(key);
}

std::optional<JSONValue> KeyedDecodingContainer::find(std::string_view key) const {
  const JSONValue end = m_object.endOfChildren();
  if (m_object.repeatsKeys()) {
    std::optional<JSONValue> last;
    for (JSONValue member = m_object.firstChild(); member != end; member = member.nextMember()) {
      if (member.key() == key) last = member.memberValue();
    }
    return last;
  }
  // From the cursor to the end, then from the start to the cursor.
  for (JSONValue member = m_cursor; member != end; member = member.nextMember()) {
    if (member.key() == key) {
      m_cursor = member.nextMember();
      return member.memberValue();
    }
  }
  for (JSONValue member = m_object.firstChild(); member != m_cursor; member = member.nextMember()) {
    if (member.key() == key) {
      m_cursor = member.nextMember();
      return member.memberValue();
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> KeyedDecodingContainer::keys() const {
  std::vector<std::string_view> keys;
  const JSONValue end = m_object.endOfChildren();
  for (JSONValue member = m_object.firstChild(); member != end; member = member.nextMember()) {
    const std::string_view key = member.key();
    if (!m_object.repeatsKeys() || std::find(keys.begin(), keys.end(), key) == keys.end()) {
      keys.push_back(key);
    }
  }
  return keys;
}

}  // namespace aldercore
