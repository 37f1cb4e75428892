#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace aldercore::tool {

// Appends `value` as compact JSON text: object keys in the object's order; doubles
// in the shortest form that reads back to the same double, with ".0" on whole
// numbers so that they stay recognisable as doubles; integers as they are; strings
// escaped as JSON requires (bytes that are not UTF-8 become U+FFFD). The same value
// gives the same text on every run and machine.
void appendJSON(const nlohmann::ordered_json& value, std::string& out);

}  // namespace aldercore::tool
