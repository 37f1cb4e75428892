#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {

// A byte string: what the key-value store keeps as a binary value and what a payload
// carries as binary data.
using Data = std::vector<std::uint8_t>;

inline Data dataFromText(std::string_view text) { return Data(text.begin(), text.end()); }
inline std::string textFromData(const Data& data) { return std::string(data.begin(), data.end()); }

}  // namespace aldercore
