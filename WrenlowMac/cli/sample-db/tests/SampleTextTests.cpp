/*
 * Pins two promises of the sample text: how a reaction quotes the message it answers, and what a
 * body holds for each script asked for. The first test compares whole strings from a table of
 * cases, and the second samples many random bodies.
 */
#include "WrenlowMac/cli/sample-db/SampleText.h"

#include <gtest/gtest.h>

#include <string>

namespace wrenlow {
namespace {

// The cases of twenty and twenty-one letters fix the boundary: the ellipsis appears only once
// something is cut. The last row holds twenty characters of three bytes and one emoji of four, 64
// bytes in all, so a cut by bytes would fail it.
TEST(SampleTextTest, AReactionNamesItsKindAndQuotesTheStartOfTheMessage) {
  struct Row {
    const char* name;
    int type;
    std::string quoted;
    std::string expected;
  };
  const Row rows[] = {
      {"a love for a short message", 2000, "see you", "Loved \u201Csee you\u201D"},
      {"a laugh", 2003, "haha", "Laughed at \u201Chaha\u201D"},
      {"a question", 2005, "ok", "Questioned \u201Cok\u201D"},
      {"twenty characters are quoted whole", 2001, "abcdefghijklmnopqrst",
       "Liked \u201Cabcdefghijklmnopqrst\u201D"},
      {"a longer message is cut after twenty characters", 2001, "abcdefghijklmnopqrstu",
       "Liked \u201Cabcdefghijklmnopqrst\u2026\u201D"},
      {"the cut counts characters, not bytes", 2004,
       "\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D"
       "\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\U0001F600",
       "Emphasized \u201C\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D"
       "\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\u4F60\u597D\u2026\u201D"},
  };
  for (const auto& row : rows) {
    // EXPECT_EQ carries on after a mismatch, so the trace tells which row failed.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SampleText::reaction(row.type, row.quoted), row.expected);
  }
}

TEST(SampleTextTest, BodiesAreNeverEmptyAndEmojiBodiesAlwaysHoldAnEmoji) {
  // One generator serves all 1,500 calls, so its state moves on from body to body.
  SampleRandom random(3);
  for (int i = 0; i < 500; ++i) {
    EXPECT_FALSE(SampleText::body(SampleText::Script::latin, random).empty());
    EXPECT_FALSE(SampleText::body(SampleText::Script::cjk, random).empty());
    const std::string emoji = SampleText::body(SampleText::Script::withEmoji, random);
    // Every emoji of the pool starts with a four-byte sequence (F0) or U+2764 (E2 9D A4).
    EXPECT_TRUE(emoji.find('\xF0') != std::string::npos ||
                emoji.find("\xE2\x9D\xA4") != std::string::npos)
        << emoji;
  }
}

}  // namespace
}  // namespace wrenlow
