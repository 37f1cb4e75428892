#pragma once

#include <string>

namespace aldercore::DecimalText {

// `value` with exactly one decimal, correctly rounded, always with a "." and a
// leading "-" for negative values (as "%.1f" writes in the C locale), whatever the
// process locale is: 2.449 gives "2.4", -1.5 gives "-1.5". Safe on any thread.
std::string oneDecimal(double value);

}  // namespace aldercore::DecimalText
