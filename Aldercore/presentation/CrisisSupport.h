#pragma once

#include "Aldercore/foundations/BipolarState.h"

#include <set>
#include <string_view>

namespace aldercore {

// The crisis-line offer every interface shows the same way, and the states it is
// shown for: psychosis, mixed episode and severe depression.
namespace CrisisSupport {

inline constexpr std::string_view headline =
    "If this matches how you're feeling right now, support is available.";
inline constexpr std::string_view subline =
    "Free, confidential, 24/7. You don't have to be in crisis to reach out.";
inline constexpr std::string_view callLabel = "988 Suicide & Crisis Lifeline";
inline constexpr std::string_view textLabel = "Text HOME to 741741";
inline constexpr std::string_view callURLString = "tel:988";
// An ampersand, not a question mark, before the body: the form the message apps expect.
inline constexpr std::string_view textURLString = "sms:741741&body=HOME";
inline constexpr std::string_view callAccessibilityLabel =
    "Call or text 988, the Suicide and Crisis Lifeline";
inline constexpr std::string_view textAccessibilityLabel =
    "Text HOME to 741741, the Crisis Text Line";
inline constexpr std::string_view dismissAccessibilityLabel = "Dismiss crisis resources for today";
inline constexpr std::string_view regionAccessibilityLabel = "Crisis support resources";

// Built once on first use, read-only afterwards.
const std::set<BipolarState>& crisisStates();

bool isCrisisState(BipolarState state);

}  // namespace CrisisSupport
}  // namespace aldercore
