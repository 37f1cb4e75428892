#pragma once

#include <string_view>

namespace aldercore {

// The medical disclaimer every interface ends with.
namespace Disclaimer {

inline constexpr std::string_view text =
    "Solvane is a tracking and personal-insight tool. It is not a medical device, not "
    "FDA-cleared, and not a substitute for clinical care.";

}  // namespace Disclaimer
}  // namespace aldercore
