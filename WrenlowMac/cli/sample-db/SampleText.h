#pragma once

#include "WrenlowMac/cli/sample-db/SampleRandom.h"

#include <string>
#include <string_view>

namespace wrenlow {

// Made-up message bodies for sample databases, in UTF-8: everyday English words,
// emoji (some of several code points) and Chinese, Japanese and Korean phrases, so
// that a body's character count and byte count differ. Never empty.
namespace SampleText {

enum class Script { latin, withEmoji, cjk };

std::string body(Script script, SampleRandom& random);

// The text the Messages app stores for a reaction (associated message types 2000
// to 2005) to the message `quoted`: "Loved “…”", quoting at most its first 20 code
// points and marking a cut with "…".
std::string reaction(int associatedMessageType, std::string_view quoted);

}  // namespace SampleText
}  // namespace wrenlow
