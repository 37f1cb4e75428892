#pragma once

#include "Aldercore/text/MoodNoteFeatures.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace aldercore {

// Measures of free-text mood notes. Texts are UTF-8 (ill-formed bytes read as
// U+FFFD). Every operation is total and pure; the word tables are built once, on
// first use, thread-safely, and the operations may run on any thread. sentiment,
// absolutistRatio and features read the text a piece at a time, in a few kilobytes
// however long it is; tokens needs that and its result.
namespace MoodNoteFeatureExtractor {

// Hashes std::string and std::string_view alike, so the tables answer lookups of
// views without building strings.
struct WordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view word) const noexcept {
    return std::hash<std::string_view>{}(word);
  }
};

using WordScores = std::unordered_map<std::string, double, WordHash, std::equal_to<>>;
using WordSet = std::unordered_set<std::string, WordHash, std::equal_to<>>;

// Lower-case ASCII words with their integer scores (as doubles), positive and negative.
const WordScores& sentimentLexicon();
// Tokens that negate a scored word up to three tokens after them.
const WordSet& negationWords();
// All-or-nothing words such as "always" and "completely".
const WordSet& absolutistWords();

// The text lower-cased (full Unicode mapping), with web links and @-mentions
// removed, split at every character other than the ASCII letters a to z and the
// ASCII apostrophe; empty pieces dropped. Tokens hold only those 27 characters.
std::vector<std::string> tokens(std::string_view text);

// The lexicon score of the tokens, a scored word negated (times -0.74) when one of
// the three tokens before it is a negation, normalised by sum / sqrt(sum^2 + 15) and
// rounded to four decimals with halves toward positive infinity; 0 without tokens.
double sentiment(std::string_view text);

// Absolutist tokens over all tokens, rounded to four decimals with halves toward
// positive infinity; 0 without tokens.
double absolutistRatio(std::string_view text);

// sentiment, absolutistRatio and the UTF-16 length of the text.
MoodNoteFeatures features(std::string_view text);

}  // namespace MoodNoteFeatureExtractor
}  // namespace aldercore
