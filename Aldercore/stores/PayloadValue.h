#pragma once

#include "Aldercore/foundations/Instant.h"
#include "Aldercore/platform/Data.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace aldercore {

class PayloadValue;

// What the phone-watch link carries: a dictionary of values by text key.
using PayloadDictionary = std::map<std::string, PayloadValue>;
using PayloadArray = std::vector<PayloadValue>;

// One value of a payload dictionary, of any property-list kind: binary data, a text, an
// integer, a floating-point number, a boolean, a date, an array or a nested dictionary.
// Immutable once made; copies are cheap and compare by kind and content (an integer never
// equals a floating-point number).
class PayloadValue {
public:
  PayloadValue(Data data) : m_value(std::move(data)) {}
  PayloadValue(std::string text) : m_value(std::move(text)) {}
  // Each number keeps its kind: an integer of any width, a float or double, a bool.
  template <std::integral Integer>
  requires(!std::same_as<Integer, bool>) PayloadValue(Integer integer)
      : m_value(std::in_place_type<std::int64_t>, integer) {}
  template <std::floating_point Number>
  PayloadValue(Number number) : m_value(std::in_place_type<double>, number) {}
  template <std::same_as<bool> Boolean>
  PayloadValue(Boolean boolean) : m_value(std::in_place_type<bool>, boolean) {}
  PayloadValue(Instant date) : m_value(date) {}
  PayloadValue(PayloadArray array);
  PayloadValue(PayloadDictionary dictionary);

  // The value if it has that kind, else null.
  const Data* data() const { return std::get_if<Data>(&m_value); }
  const std::string* text() const { return std::get_if<std::string>(&m_value); }
  const std::int64_t* integer() const { return std::get_if<std::int64_t>(&m_value); }
  const double* floatingPoint() const { return std::get_if<double>(&m_value); }
  const bool* boolean() const { return std::get_if<bool>(&m_value); }
  const Instant* date() const { return std::get_if<Instant>(&m_value); }
  const PayloadArray* array() const;
  const PayloadDictionary* dictionary() const;

  bool operator==(const PayloadValue& other) const;

private:
  std::variant<Data, std::string, std::int64_t, double, bool, Instant,
               std::shared_ptr<const PayloadArray>, std::shared_ptr<const PayloadDictionary>>
      m_value;
};

}  // namespace aldercore
