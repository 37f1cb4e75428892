#include "WrenlowMac/cli/sample-db/SampleText.h"

#include <array>

namespace wrenlow::SampleText {
namespace {

constexpr std::array<std::string_view, 64> kWords = {
    "ok",       "yes",     "no",      "sure",    "thanks", "see",  "you",   "later",
    "tomorrow", "tonight", "today",   "maybe",   "sounds", "good", "great", "call",
    "me",       "when",    "free",    "running", "late",   "on",   "my",    "way",
    "home",     "work",    "lunch",   "dinner",  "coffee", "walk", "the",   "a",
    "dog",      "train",   "weekend", "plans",   "are",    "we",   "still", "going",
    "did",      "get",     "it",      "love",    "that",   "haha", "nice",  "sorry",
    "I",        "just",    "saw",     "this",    "how",    "was",  "your",  "day",
    "back",     "soon",    "what",    "time",    "works",  "for",  "can't", "wait"};

// Single code points, a flag and a family (several code points joined by U+200D).
constexpr std::array<std::string_view, 12> kEmoji = {"\U0001F600",
                                                     "\U0001F602",
                                                     "\U0001F44D",
                                                     "\u2764\uFE0F",
                                                     "\U0001F389",
                                                     "\U0001F64F",
                                                     "\U0001F60A",
                                                     "\U0001F525",
                                                     "\U0001F62D",
                                                     "\U0001F1EF\U0001F1F5",
                                                     "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                                     "\U0001F44B\U0001F3FD"};

constexpr std::array<std::string_view, 12> kCjk = {
    "你好",     "明天见",   "谢谢你", "我到家了", "ありがとう", "またね", "今日は楽しかった",
    "了解です", "괜찮아요", "고마워", "잘 자",    "好的"};

constexpr std::array<std::string_view, 6> kReactionVerbs = {
    "Loved", "Liked", "Disliked", "Laughed at", "Emphasized", "Questioned"};

template <std::size_t N>
std::string_view pick(const std::array<std::string_view, N>& pool, SampleRandom& random) {
  return pool[random.below(N)];
}

// Mostly short messages, now and then a long one: 1 + a geometric count of words.
int wordCount(SampleRandom& random) {
  if (random.chance(0.02)) return static_cast<int>(random.between(25, 120));
  int count = 1;
  while (count < 40 && random.chance(0.8)) ++count;
  return count;
}

}  // namespace

std::string body(Script script, SampleRandom& random) {
  std::string text;
  bool hasEmoji = false;
  const int words = wordCount(random);
  for (int i = 0; i < words; ++i) {
    if (i > 0 && script != Script::cjk) text += ' ';
    const bool emoji = script == Script::withEmoji ? random.chance(0.3)
                       : script == Script::cjk     ? random.chance(0.1)
                                                   : false;
    if (emoji) {
      text += pick(kEmoji, random);
      hasEmoji = true;
    } else {
      text += script == Script::cjk ? pick(kCjk, random) : pick(kWords, random);
    }
  }
  if (script == Script::withEmoji && !hasEmoji) {
    text += ' ';
    text += pick(kEmoji, random);
  }
  return text;
}

std::string reaction(int associatedMessageType, std::string_view quoted) {
  const int index = associatedMessageType - 2000;
  const std::string_view verb = index >= 0 && index < static_cast<int>(kReactionVerbs.size())
                                    ? kReactionVerbs[index]
                                    : kReactionVerbs[0];
  // The quote keeps the first kQuotedCodePoints code points, cut between two of them.
  constexpr int kQuotedCodePoints = 20;
  std::size_t end = 0;
  int codePoints = 0;
  while (end < quoted.size()) {
    const bool startsCodePoint = (static_cast<unsigned char>(quoted[end]) & 0xC0) != 0x80;
    if (startsCodePoint && codePoints++ == kQuotedCodePoints) break;
    ++end;
  }
  std::string text(verb);
  text += " \u201C";
  text += quoted.substr(0, end);
  text += end < quoted.size() ? "\u2026\u201D" : "\u201D";
  return text;
}

}  // namespace wrenlow::SampleText
