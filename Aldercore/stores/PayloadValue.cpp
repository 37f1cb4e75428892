#include "Aldercore/stores/PayloadValue.h"

namespace aldercore {

PayloadValue::PayloadValue(PayloadDictionary dictionary)
    : m_value(std::make_shared<const PayloadDictionary>(std::move(dictionary))) {}

const PayloadDictionary* PayloadValue::dictionary() const {
  const auto* nested = std::get_if<std::shared_ptr<const PayloadDictionary>>(&m_value);
  return nested ? nested->get() : nullptr;
}

bool PayloadValue::operator==(const PayloadValue& other) const {
  if (m_value.index() != other.m_value.index()) return false;
  if (const auto* nested = dictionary()) return *nested == *other.dictionary();
  return m_value == other.m_value;
}

}  // namespace aldercore
