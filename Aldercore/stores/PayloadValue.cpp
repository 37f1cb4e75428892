#include "Aldercore/stores/PayloadValue.h"

namespace aldercore {

PayloadValue::PayloadValue(PayloadArray array)
    : m_value(std::make_shared<const PayloadArray>(std::move(array))) {}

PayloadValue::PayloadValue(PayloadDictionary dictionary)
    : m_value(std::make_shared<const PayloadDictionary>(std::move(dictionary))) {}

const PayloadArray* PayloadValue::array() const {
  const auto* nested = std::get_if<std::shared_ptr<const PayloadArray>>(&m_value);
  return nested ? nested->get() : nullptr;
}

const PayloadDictionary* PayloadValue::dictionary() const {
  const auto* nested = std::get_if<std::shared_ptr<const PayloadDictionary>>(&m_value);
  return nested ? nested->get() : nullptr;
}

bool PayloadValue::operator==(const PayloadValue& other) const {
  if (m_value.index() != other.m_value.index()) return false;
  // Nested values compare by content, not by the address they are shared at.
  if (const auto* nested = array()) return *nested == *other.array();
  if (const auto* nested = dictionary()) return *nested == *other.dictionary();
  return m_value == other.m_value;
}

}  // namespace aldercore
