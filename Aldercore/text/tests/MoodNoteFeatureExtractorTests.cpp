/*
 * Checks the tokens, sentiment, absolutist ratio and length of notes in two ways: against tables
 * of short and very long texts with known figures, and against a second implementation on ICU.
 * tokensThroughICU applies the token rules one after the other, and featuresThroughICU builds the
 * three measures from its tokens and the extractor's own word tables. The randomised tests join
 * pieces drawn from a fixed seed and demand exact agreement, so a change to a rule has to be made
 * in the extractor and in these helpers together. The other tests cover the JSON form, the word
 * tables and use from several threads.
 */
#include "Aldercore/foundations/JSONCoders.h"
#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace aldercore {

// Failures show the three measures rather than the bytes of the record.
void PrintTo(const MoodNoteFeatures& features, std::ostream* out) {
  *out << "{sentiment " << features.sentiment << ", absolutistRatio " << features.absolutistRatio
       << ", length " << features.length << "}";
}

namespace {

namespace MNFE = MoodNoteFeatureExtractor;

// The space after each word keeps the copies apart, so 80 repeats give 80 tokens. The times helper
// further down adds no space and runs its copies together.
std::string repeated(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += word + " ";
  return text;
}

TEST(MoodNoteFeatureExtractorTokens, LowerCasesRemovesLinksAndMentionsAndSplitsAtNonLetters) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  // Expected tokens stand in text order. The rows fix where removal ends: in "@joy+cheer" the plus
  // sign is outside the mention's set, so only "@joy" goes and "cheer" stays. The Kelvin sign row
  // needs Unicode lower-casing, since changing only ASCII letters would leave "ind" instead of
  // "kind".
  const std::vector<Row> rows = {
      {"plain words split at spaces", "I am happy", {"i", "am", "happy"}},
      {"an empty text has no tokens", "", {}},
      {"digits and punctuation only", "123 -- 4.5!?", {}},
      {"an exclamation, an emoji and a link leave one word",
       "Happy!!! \U0001F600 https://example.com/x",
       {"happy"}},
      {"a link written in capitals is removed after lower-casing",
       "HTTPS://GOOD.EXAMPLE/GREAT ok",
       {"ok"}},
      {"a plain http link is removed too", "see http://nice.test/a?b=good", {"see"}},
      {"a link ends at a no-break space", "see https://a.test/x\u00A0good", {"see", "good"}},
      {"a link ends at an ideographic space", "see https://a.test/x\u3000good", {"see", "good"}},
      {"a mention in capitals is removed after lower-casing", "@HAPPY_Day.Team hi", {"hi"}},
      {"a mention stops at a character outside its set", "@joy+cheer", {"cheer"}},
      {"a lone at sign removes nothing", "@ happy", {"happy"}},
      {"the ASCII apostrophe stays inside a token", "Don't stop", {"don't", "stop"}},
      {"the typographic apostrophe splits a token", "don\u2019t", {"don", "t"}},
      {"accented letters split tokens", "Caf\u00E9 d\u00E9j\u00E0", {"caf", "d", "j"}},
      {"the Kelvin sign lower-cases to an ASCII k", "\u212AIND", {"kind"}},
      {"digits inside a word split it", "abc1def", {"abc", "def"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MNFE::tokens(row.text), row.expected);
  }
}

// The token rules as written, on ICU throughout: the whole text lower-cased, the two
// regular expressions replaced by a space, then split at every other character.
std::vector<std::string> tokensThroughICU(const std::string& text) {
  // Ill-formed UTF-8 does not fail here: ICU puts U+FFFD in its place, which then splits tokens
  // like any other character that is not a letter.
  icu::UnicodeString normalised = icu::UnicodeString::fromUTF8(text);
  normalised.toLower(icu::Locale::getRoot());
  for (const char16_t* source : {u"https?://\\S+", u"@[a-z0-9_.-]+"}) {
    UParseError parseError;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString(source), 0, parseError, status));
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(normalised, status));
    normalised = matcher->replaceAll(icu::UnicodeString(u" "), status);
    EXPECT_TRUE(U_SUCCESS(status));
  }
  std::vector<std::string> result;
  std::string current;
  for (int32_t i = 0; i < normalised.length(); ++i) {
    const char16_t unit = normalised.charAt(i);
    // Surrogates fall outside both tests, so an emoji splits tokens although it is read as two
    // units. What passes is ASCII, which makes the cast to char lossless.
    if ((unit >= u'a' && unit <= u'z') || unit == u'\'') {
      current.push_back(static_cast<char>(unit));
    } else if (!current.empty()) {
      result.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next token
      // starts.
      current.clear();
    }
  }
  // A token that runs to the end of the text has no separator after it to store it.
  if (!current.empty()) result.push_back(std::move(current));
  return result;
}

// Text without characters outside ASCII is tokenised without ICU, and text with them
// through ICU one run at a time: both must agree with the rules applied by ICU to the
// whole text, on notes pieced together from the cases where they could part.
TEST(MoodNoteFeatureExtractorTokens, AgreeWithTheRulesAppliedByICUToTheWholeText) {
  const std::vector<std::string> pieces = {"I",
                                           "AM",
                                           "happy",
                                           "Don't",
                                           "don\u2019t",
                                           "caf\u00E9",
                                           "\u212AIND",
                                           "\u0130stanbul",
                                           "\u03A3\u039F\u03A3",
                                           "\u1E9E",
                                           "\u01C5",
                                           "\uFB03",
                                           "\uFF21\uFF22",
                                           "\u0307",
                                           "https://a.test/\u00E9x",
                                           "HTTP://B.TEST/Good",
                                           "http://",
                                           "https:/x",
                                           "hhttp://z",
                                           "httpS://c",
                                           "http",
                                           "s://d",
                                           "@Close_Friend.01",
                                           "@",
                                           "@\u212Aay",
                                           "@@x",
                                           "x@y",
                                           "@-.",
                                           "\U0001F600",
                                           "\u2026",
                                           "!!!",
                                           "3pm",
                                           "'",
                                           "''",
                                           "\u00A0",
                                           "\u3000",
                                           "\u2028",
                                           "\u0085",
                                           "\u200B",
                                           "\v",
                                           "\t",
                                           "\x1C",
                                           "\xC3",
                                           "\xE2\x80",
                                           "\xED\xA0\x80",
                                           "\xFF",
                                           "\xC3"
                                           "A",
                                           std::string(80, 'x'),
                                           [] {
                                             std::string run;
                                             for (int i = 0; i < 40; ++i) run += "\u00C9";
                                             return run;
                                           }(),
                                           [] {
                                             std::string run;
                                             for (int i = 0; i < 70; ++i) run += "\u0130";
                                             return run;
                                           }()};
  const std::vector<std::string> separators = {"", " ", ",", "\u00A0", "\n", "\u2029"};
  // The seed and the plain modulus make the notes the same on every run. Adding, removing or
  // reordering pieces or separators changes which notes are drawn.
  std::mt19937 random(5150u);
  for (int note = 0; note < 3000; ++note) {
    std::string text;
    const auto count = static_cast<std::uint32_t>(1 + random() % 25);
    for (std::uint32_t i = 0; i < count; ++i) {
      text += separators[random() % separators.size()];
      text += pieces[random() % pieces.size()];
    }
    SCOPED_TRACE(text);
    ASSERT_EQ(MNFE::tokens(text), tokensThroughICU(text));
  }
}

TEST(MoodNoteFeatureExtractorSentiment, ScoresNegatesNormalisesAndRounds) {
  struct Row {
    const char* name;
    std::string text;
    double expected;
  };
  // The expected values follow from sum / sqrt(sum * sum + 15), rounded to four decimals. "happy"
  // scores 3, so 3 / sqrt(24) gives 0.6124; negated it counts 3 * -0.74 = -2.22, which gives
  // -0.4973. In "not happy at all but good" the negation is one token before "happy" but five
  // before "good", so the sum is -2.22 + 3 = 0.78 and the result 0.1974.
  const std::vector<Row> rows = {
      {"one positive word among neutral ones", "I am happy", 0.6124},
      {"a negated positive word", "not happy", -0.4973},
      {"a negation two tokens before still counts", "I'm not very happy", -0.4973},
      {"a negation four tokens before does not count", "not at all very happy", 0.6124},
      {"several negations negate once", "not never happy", -0.4973},
      {"a negated negative word turns positive", "don't be sad", 0.357},
      {"the typographic apostrophe is no negation", "don\u2019t be sad", -0.4588},
      {"won is positive", "we won", 0.6124},
      {"won't negates", "won't happy", -0.4973},
      {"one negation reaches every scored word within three tokens", "not happy but good", -0.7536},
      {"each scored word looks back on its own", "not happy at all but good", 0.1974},
      {"capital letters score like small ones", "I ALWAYS fail", -0.4588},
      {"negations and absolutist words score nothing", "no never always", 0.0},
      {"a sum of exactly zero", "good bad", 0.0},
      {"an empty text", "", 0.0},
      {"only a link", "https://happy.example/great", 0.0},
      {"a large positive sum rounds up to 1", repeated("superb", 80), 1.0},
      {"a large negative sum rounds down to -1", repeated("hell", 100), -1.0},
      {"a moderate positive sum stays below 1", repeated("superb", 20), 0.9993},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Exact comparison works for a result formed as a whole number divided by 10000.0: 6124 /
    // 10000.0 is the same double as the literal 0.6124. Multiplying by 0.0001 instead could differ
    // in the last bit.
    EXPECT_EQ(MNFE::sentiment(row.text), row.expected);
  }
}

TEST(MoodNoteFeatureExtractorAbsolutistRatio, CountsEveryOccurrenceOverAllTokens) {
  struct Row {
    const char* name;
    std::string text;
    double expected;
  };
  // One word among 32 tokens is 0.03125, or 312.5 ten-thousandths, which must round up to 313.
  // Rounding halves to even would give 0.0312.
  const std::vector<Row> rows = {
      {"one of three tokens", "I ALWAYS fail", 0.3333},
      {"every occurrence counts", "always always fine", 0.6667},
      {"words in both tables count as absolutist", "nothing nobody none never", 1.0},
      {"a half at the fourth decimal rounds up", "all " + repeated("x", 31), 0.0313},
      {"no absolutist word", "I am happy", 0.0},
      {"no tokens at all", "!!! 42", 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MNFE::absolutistRatio(row.text), row.expected);
  }
}

TEST(MoodNoteFeatureExtractorFeatures, LengthCountsUTF16UnitsOfTheTextAsWritten) {
  struct Row {
    const char* name;
    std::string text;
    MoodNoteFeatures expected;
  };
  // The last column is the length in UTF-16 units: 8 for "Happy!!!", 1 for a space, 2 for the
  // emoji, 1 for a space and 21 for the link make 33, although the link adds no token.
  const std::vector<Row> rows = {
      {"an empty text", "", {0.0, 0.0, 0.0}},
      {"a plain sentence", "I ALWAYS fail", {-0.4588, 0.3333, 13.0}},
      {"an emoji outside the basic plane adds two", "\U0001F600", {0.0, 0.0, 2.0}},
      {"an accented letter adds one", "\u00E9", {0.0, 0.0, 1.0}},
      {"the length is taken before lower-casing lengthens the text", "\u0130", {0.0, 0.0, 1.0}},
      {"a link counts in full", "Happy!!! \U0001F600 https://example.com/x", {0.6124, 0.0, 33.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MNFE::features(row.text), row.expected);
  }
}

// Copies follow each other directly, so a word repeated this way is one long token unless the
// piece brings its own space.
std::string times(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Texts far longer than any note, with the link, the mention, the token or the run
// outside ASCII that would have to be held whole; figures counted by hand.
TEST(MoodNoteFeatureExtractorFeatures, LongTextsGiveTheFiguresOfTheirWords) {
  struct Row {
    const char* name;
    std::string text;
    MoodNoteFeatures expected;
  };
  const std::vector<Row> rows = {
      {"a sentence said a hundred thousand times",
       times("I ALWAYS fail ", 100'000),
       {-1.0, 0.3333, 1'400'000.0}},
      {"a link of a million characters is removed whole",
       "https://a.test/" + times("x", 1'000'000) + " happy",
       {0.6124, 0.0, 1'000'021.0}},
      {"a mention of a million characters is removed whole",
       "@" + times("a", 1'000'000) + " not happy",
       {-0.4973, 0.0, 1'000'011.0}},
      {"a token of a million letters counts once",
       times("a", 1'000'000) + " always",
       {0.0, 0.5, 1'000'007.0}},
      {"a long token that ends in a word is not that word",
       times("x", 100'000) + "always",
       {0.0, 0.0, 100'006.0}},
      {"half a million accented letters then a word",
       times("\u00C9", 500'000) + "GOOD",
       {0.6124, 0.0, 500'004.0}},
      {"a quarter of a million emoji take two units each",
       times("\U0001F600", 250'000) + " sad",
       {-0.4588, 0.0, 500'004.0}},
      {"a million stray continuation bytes read as one U+FFFD each",
       times("\x80", 1'000'000) + " happy",
       {0.6124, 0.0, 1'000'006.0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(MNFE::features(row.text), row.expected);
  }
}

// The features as first computed: from the tokens of the rules applied by ICU to the
// whole text, looked up in the three tables, and the length of ICU's UTF-16 copy.
MoodNoteFeatures featuresThroughICU(const std::string& text) {
  const std::vector<std::string> words = tokensThroughICU(text);
  double sum = 0.0;
  std::size_t absolutist = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The tables are the extractor's own, so a wrong score would change both sides alike. The
    // fixed figures and the table test guard the scores.
    if (const auto scored = MNFE::sentimentLexicon().find(words[i]);
        scored != MNFE::sentimentLexicon().end()) {
      double score = scored->second;
      // The look-back covers three tokens. The test back <= i stops it at the first token; without
      // it the unsigned i - back would wrap around.
      for (std::size_t back = 1; back <= 3 && back <= i; ++back) {
        if (MNFE::negationWords().contains(words[i - back])) {
          score *= -0.74;
          // Stopping at the nearest negation makes several count once: "not never happy" gives
          // -2.22, where a second factor would turn the score positive again.
          break;
        }
      }
      sum += score;
    }
    // This stands outside the lexicon lookup because absolutist words have no score of their own.
    if (MNFE::absolutistWords().contains(words[i])) ++absolutist;
  }
  MoodNoteFeatures features;
  if (sum != 0.0) {
    const double x = sum / std::sqrt(sum * sum + 15.0);
    // Taking the floor after adding 0.5 rounds correctly below zero too: for a sum of -2, -4588.31
    // becomes floor(-4587.81) = -4588. A cast to an integer would cut towards zero and give -4587.
    features.sentiment = x <= -1.0 ? -1.0 : std::floor(std::min(x, 1.0) * 10000.0 + 0.5) / 10000.0;
  }
  // Without tokens the division would be 0 / 0, and the resulting NaN compares unequal even to
  // itself.
  if (!words.empty()) {
    features.absolutistRatio =
        std::floor(static_cast<double>(absolutist) / static_cast<double>(words.size()) * 10000.0 +
                   0.5) /
        10000.0;
  }
  // The length comes from the text as given, since lower-casing can lengthen it: U+0130 is one
  // unit but becomes two.
  features.length = static_cast<double>(icu::UnicodeString::fromUTF8(text).length());
  return features;
}

// Long texts are read a piece at a time: links, mentions, tokens, runs outside ASCII
// and ill-formed bytes that straddle the pieces must read as they do in the whole text.
TEST(MoodNoteFeatureExtractorFeatures, LongTextsAgreeWithTheRulesAppliedByICUToTheWholeText) {
  // The long pieces make single links, mentions, tokens and runs outside ASCII of hundreds or
  // thousands of bytes, while the short ones shift where the following pieces begin.
  const std::vector<std::string> pieces = {"I",
                                           "ALWAYS",
                                           "fail",
                                           "not",
                                           "happy",
                                           "never",
                                           "Hopeless",
                                           "don't",
                                           "good",
                                           "sad",
                                           "caf\u00E9",
                                           "\u212AIND",
                                           "\u0130stanbul",
                                           "\U0001F600",
                                           "\u00A0",
                                           "\u2028",
                                           "\v",
                                           "https://a.test/x",
                                           "HTTP://B.TEST/Good",
                                           "http://",
                                           "hhttp://z",
                                           "https:/x",
                                           "@me",
                                           "@Close_Friend.01",
                                           "@",
                                           "@@x",
                                           "@http://x",
                                           "\xC3",
                                           "\xE2\x80",
                                           "\xFF",
                                           times("\x80", 7),
                                           times("x", 700),
                                           times("\u00C9", 300),
                                           times("\U0001F642", 200),
                                           "https://c.test/" + times("y", 3000),
                                           "@" + times("z", 3000),
                                           times("happy", 500)};
  // The empty separator is listed twice, so a third of the draws join two pieces directly.
  const std::vector<std::string> separators = {"", "", " ", ",", "\u00A0", "\n"};
  std::mt19937 random(20261219u);
  for (int note = 0; note < 24; ++note) {
    std::string text;
    const auto count = static_cast<std::uint32_t>(500 + random() % 1500);
    for (std::uint32_t i = 0; i < count; ++i) {
      text += separators[random() % separators.size()];
      text += pieces[random() % pieces.size()];
    }
    SCOPED_TRACE("note " + std::to_string(note) + " of " + std::to_string(text.size()) + " bytes");
    ASSERT_EQ(MNFE::features(text), featuresThroughICU(text));
    // The features are three rounded numbers and could agree by chance, for example when the
    // sentiment is close to its limit. The token lists show a difference in any word.
    ASSERT_EQ(MNFE::tokens(text), tokensThroughICU(text));
  }
}

TEST(MoodNoteFeaturesJSON, WritesTheThreeMeasuresUnderTheirNames) {
  const MoodNoteFeatures features{-0.4588, 0.3333, 13.0};
  const std::string text = JSONCoders::encoder().encode(features);
  // The length is a double, so it is written as 13.0 and not as 13.
  EXPECT_EQ(text, R"({"sentiment":-0.4588,"absolutistRatio":0.3333,"length":13.0})");
  EXPECT_EQ(JSONCoders::decoder().decode<MoodNoteFeatures>(text), features);
  // The text lacks "length": a missing measure must fail instead of being read as zero.
  EXPECT_THROW(JSONCoders::decoder().decode<MoodNoteFeatures>(
                   R"({"sentiment":-0.4588,"absolutistRatio":0.3333})"),
               DecodingError);
}

TEST(MoodNoteFeatureExtractorTables, HoldTheListedWordsWithTheirScores) {
  EXPECT_EQ(MNFE::sentimentLexicon().size(), 251u);
  EXPECT_EQ(MNFE::negationWords().size(), 38u);
  EXPECT_EQ(MNFE::absolutistWords().size(), 22u);

  std::map<double, int> wordsPerScore;
  for (const auto& [word, score] : MNFE::sentimentLexicon()) {
    SCOPED_TRACE(word);
    ++wordsPerScore[score];
    // A scored word in either of the other tables would break the rule that negations and
    // absolutist words score nothing.
    EXPECT_FALSE(MNFE::negationWords().contains(word));
    EXPECT_FALSE(MNFE::absolutistWords().contains(word));
    // A word that does not come through tokenising unchanged, such as one with a capital or a
    // hyphen, could never be found by a lookup.
    EXPECT_EQ(MNFE::tokens(word), std::vector<std::string>{word});
  }
  // The counts add up to the 251 words checked above, so adding a word means changing both places.
  const std::map<double, int> expected = {{5.0, 2},  {4.0, 21},  {3.0, 44},  {2.0, 50}, {1.0, 3},
                                          {-1.0, 6}, {-2.0, 84}, {-3.0, 40}, {-4.0, 1}};
  EXPECT_EQ(wordsPerScore, expected);

  // These words play both parts: each flips a scored word that follows within three tokens and
  // also counts towards the ratio.
  for (const char* word : {"never", "nobody", "none", "nothing"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(MNFE::negationWords().contains(word));
    EXPECT_TRUE(MNFE::absolutistWords().contains(word));
  }
}

TEST(MoodNoteFeatureExtractorConcurrency, SharedPatternsGiveTheSameAnswersOnEveryThread) {
  const std::vector<std::pair<std::string, double>> notes = {
      {"@Friend I am happy https://x.test/a", 0.6124},
      {"not happy", -0.4973},
      {"HTTP://A.TEST I ALWAYS fail @me", -0.4588},
  };
  // Each thread writes only its own counter, so the counters need no lock. They are read after the
  // joins.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. The notes and counters
    // are captured by reference and outlive the threads, which are joined before the test returns.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 200; ++round) {
        for (const auto& [text, expected] : notes) {
          if (MNFE::sentiment(text) != expected) ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace aldercore
