#pragma once

#include "Aldercore/foundations/Instant.h"

#include <cstdint>
#include <optional>

namespace wrenlow {

// One message reduced to what the day counts need, and nothing of its content.
// `conversationID` is the conversation's identifier, or the negated message row number
// for a message in no conversation, so that it counts as a conversation of its own.
// `textLength` counts characters and is absent when the message has no text.
struct MessageActivitySample {
  aldercore::Instant timestamp;
  bool isFromMe = false;
  std::int64_t conversationID = 0;
  std::optional<std::int64_t> textLength;

  bool operator==(const MessageActivitySample&) const = default;
};

}  // namespace wrenlow
