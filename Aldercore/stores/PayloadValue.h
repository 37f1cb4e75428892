#pragma once

#include "Aldercore/platform/Data.h"

#include <map>
#include <memory>
#include <string>
#include <variant>

namespace aldercore {

class PayloadValue;

// What the phone-watch link carries: a dictionary of values by text key.
using PayloadDictionary = std::map<std::string, PayloadValue>;

// One value of a payload dictionary: binary data, a text or a nested dictionary.
// Immutable once made; copies are cheap and compare by content.
class PayloadValue {
public:
  PayloadValue(Data data) : m_value(std::move(data)) {}
  PayloadValue(std::string text) : m_value(std::move(text)) {}
  PayloadValue(PayloadDictionary dictionary);

  // The value if it has that type, else null.
  const Data* data() const { return std::get_if<Data>(&m_value); }
  const std::string* text() const { return std::get_if<std::string>(&m_value); }
  const PayloadDictionary* dictionary() const;

  bool operator==(const PayloadValue& other) const;

private:
  std::variant<Data, std::string, std::shared_ptr<const PayloadDictionary>> m_value;
};

}  // namespace aldercore
