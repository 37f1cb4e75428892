#include "Aldercore/classification/DecimalText.h"

#include <array>
#include <charconv>

namespace aldercore::DecimalText {

std::string oneDecimal(double value) {
  // Room for the largest double in fixed notation: 309 digits, sign, point, decimal.
  std::array<char, 320> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 1);
  return std::string(buffer.data(), result.ptr);
}

}  // namespace aldercore::DecimalText
