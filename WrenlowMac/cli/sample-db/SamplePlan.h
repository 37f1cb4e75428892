#pragma once

#include "WrenlowMac/cli/sample-db/SampleDatabaseOptions.h"
#include "WrenlowMac/cli/sample-db/SampleRandom.h"

#include <cstdint>
#include <string>
#include <vector>

// The seeded plan of a sample Messages database: who the user writes with, and when,
// how and where each message was sent, before anything is written. The same options and
// the same random stream always give the same plan.
namespace wrenlow::SamplePlan {

inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
inline constexpr std::int64_t kNanosPerHour = 3'600 * kNanosPerSecond;
inline constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;

enum class Body : std::uint8_t {
  latinText,
  emojiText,
  cjkText,
  nullText,  // the text lives only in attributedBody, as newer systems often store it
  emptyText,
  attachment,
  reaction,
  groupEvent,
};

struct PlannedMessage {
  std::int64_t dateNanos = 0;     // since the reference date
  std::int64_t arrivalNanos = 0;  // decides the row order (and so the ROWID)
  std::int32_t chat = -1;         // index into the chats, -1 for none
  std::int32_t secondChat = -1;
  Body body = Body::latinText;
  bool fromMe = false;
  bool inSeconds = false;
};

struct SampleHandle {
  std::string id;
  bool sms = false;
};

struct SampleChat {
  std::string guid;
  std::string identifier;
  bool group = false;
  bool sms = false;
  std::string displayName;
  std::vector<std::int64_t> members;  // handle row numbers
  std::int32_t twin = -1;             // the SMS chat of the same person, if any
};

struct Contacts {
  std::vector<SampleHandle> handles;          // row number = index + 1
  std::vector<SampleChat> chats;              // row number = index + 1
  std::vector<std::uint64_t> chatPopularity;  // running totals of the chats' weights
};

// The people and conversations of a sample of `messageCount` messages.
Contacts makeContacts(std::int64_t messageCount, SampleRandom& random);

// One planned message per message of `options`, in no particular order: a few of each
// case a reader has to handle (Showcase), the rest drawn from a person's daily rhythm
// inside the window that `options` describes.
std::vector<PlannedMessage> planMessages(const SampleDatabaseOptions& options,
                                         const Contacts& contacts, SampleRandom& random);

}  // namespace wrenlow::SamplePlan
