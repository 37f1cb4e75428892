#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace aldercore::MoodNoteFeatureExtractor {
namespace {

// A scored word after a negation counts this much of its score, with its sign turned.
constexpr double kNegationFactor = -0.74;
// How many tokens before a scored word are searched for a negation.
constexpr std::size_t kNegationWindow = 3;
// Keeps the normalised score away from 1 for small sums: sum / sqrt(sum^2 + 15).
constexpr double kNormalisation = 15.0;

// Compiled once and shared: a RegexPattern is safe to use from several threads,
// each call makes its own matcher. Null only if ICU cannot compile the pattern.
const icu::RegexPattern* compile(const char16_t* source) {
  UParseError parseError;
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexPattern* pattern =
      icu::RegexPattern::compile(icu::UnicodeString(source), 0, parseError, status);
  if (U_FAILURE(status)) {
    delete pattern;
    return nullptr;
  }
  return pattern;
}

const icu::RegexPattern* linkPattern() {
  static const std::unique_ptr<const icu::RegexPattern> pattern(compile(u"https?://\\S+"));
  return pattern.get();
}

const icu::RegexPattern* mentionPattern() {
  static const std::unique_ptr<const icu::RegexPattern> pattern(compile(u"@[a-z0-9_.-]+"));
  return pattern.get();
}

void replaceWithSpace(const icu::RegexPattern* pattern, icu::UnicodeString& text) {
  if (pattern == nullptr) return;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  if (U_FAILURE(status)) return;
  icu::UnicodeString replaced = matcher->replaceAll(icu::UnicodeString(u" "), status);
  if (U_SUCCESS(status)) text = std::move(replaced);
}

bool isTokenCharacter(char16_t unit) { return (unit >= u'a' && unit <= u'z') || unit == u'\''; }

}  // namespace

const WordScores& sentimentLexicon() {
  static const WordScores lexicon = {
      // Score 5.
      {"superb", 5.0},
      {"thrilled", 5.0},
      // Score 4.
      {"amazing", 4.0},
      {"awesome", 4.0},
      {"blissful", 4.0},
      {"brilliant", 4.0},
      {"ecstatic", 4.0},
      {"fabulous", 4.0},
      {"fantastic", 4.0},
      {"hooray", 4.0},
      {"incredible", 4.0},
      {"magnificent", 4.0},
      {"marvelous", 4.0},
      {"outstanding", 4.0},
      {"stunning", 4.0},
      {"terrific", 4.0},
      {"triumph", 4.0},
      {"win", 4.0},
      {"winner", 4.0},
      {"winning", 4.0},
      {"wonderful", 4.0},
      {"wow", 4.0},
      {"yay", 4.0},
      // Score 3.
      {"adore", 3.0},
      {"beautiful", 3.0},
      {"best", 3.0},
      {"blessed", 3.0},
      {"celebrate", 3.0},
      {"celebrated", 3.0},
      {"cheerful", 3.0},
      {"congratulations", 3.0},
      {"delight", 3.0},
      {"delighted", 3.0},
      {"excellent", 3.0},
      {"excited", 3.0},
      {"exciting", 3.0},
      {"fun", 3.0},
      {"glad", 3.0},
      {"glorious", 3.0},
      {"good", 3.0},
      {"gorgeous", 3.0},
      {"grateful", 3.0},
      {"great", 3.0},
      {"happiness", 3.0},
      {"happy", 3.0},
      {"hilarious", 3.0},
      {"impressed", 3.0},
      {"impressive", 3.0},
      {"joy", 3.0},
      {"joyful", 3.0},
      {"love", 3.0},
      {"loved", 3.0},
      {"lovely", 3.0},
      {"loves", 3.0},
      {"loving", 3.0},
      {"lucky", 3.0},
      {"nice", 3.0},
      {"perfect", 3.0},
      {"pleasant", 3.0},
      {"pleased", 3.0},
      {"splendid", 3.0},
      {"succeed", 3.0},
      {"successful", 3.0},
      {"super", 3.0},
      {"vibrant", 3.0},
      {"victory", 3.0},
      {"won", 3.0},
      // Score 2.
      {"appreciate", 2.0},
      {"appreciated", 2.0},
      {"better", 2.0},
      {"calm", 2.0},
      {"comfort", 2.0},
      {"comfortable", 2.0},
      {"confident", 2.0},
      {"congrats", 2.0},
      {"cute", 2.0},
      {"eager", 2.0},
      {"energetic", 2.0},
      {"energized", 2.0},
      {"enjoy", 2.0},
      {"enjoyed", 2.0},
      {"enjoying", 2.0},
      {"favorite", 2.0},
      {"fond", 2.0},
      {"friendly", 2.0},
      {"funny", 2.0},
      {"generous", 2.0},
      {"healthy", 2.0},
      {"helpful", 2.0},
      {"hope", 2.0},
      {"hopeful", 2.0},
      {"inspired", 2.0},
      {"inspiring", 2.0},
      {"interesting", 2.0},
      {"kind", 2.0},
      {"laugh", 2.0},
      {"laughed", 2.0},
      {"laughing", 2.0},
      {"motivated", 2.0},
      {"optimistic", 2.0},
      {"peaceful", 2.0},
      {"positive", 2.0},
      {"proud", 2.0},
      {"refreshed", 2.0},
      {"relaxed", 2.0},
      {"relieved", 2.0},
      {"rested", 2.0},
      {"satisfied", 2.0},
      {"smile", 2.0},
      {"smiling", 2.0},
      {"strong", 2.0},
      {"success", 2.0},
      {"sweet", 2.0},
      {"thank", 2.0},
      {"thankful", 2.0},
      {"thanks", 2.0},
      {"welcome", 2.0},
      // Score 1.
      {"cool", 1.0},
      {"warm", 1.0},
      {"yes", 1.0},
      // Score -1.
      {"broken", -1.0},
      {"cry", -1.0},
      {"doubt", -1.0},
      {"empty", -1.0},
      {"numb", -1.0},
      {"sorry", -1.0},
      // Score -2.
      {"abandoned", -2.0},
      {"afraid", -2.0},
      {"alone", -2.0},
      {"annoyed", -2.0},
      {"annoying", -2.0},
      {"anxiety", -2.0},
      {"anxious", -2.0},
      {"ashamed", -2.0},
      {"bitter", -2.0},
      {"bleak", -2.0},
      {"burden", -2.0},
      {"crash", -2.0},
      {"cried", -2.0},
      {"cries", -2.0},
      {"crying", -2.0},
      {"damn", -2.0},
      {"depressed", -2.0},
      {"depressing", -2.0},
      {"devastated", -2.0},
      {"disappointed", -2.0},
      {"disappointing", -2.0},
      {"disaster", -2.0},
      {"distress", -2.0},
      {"doom", -2.0},
      {"drained", -2.0},
      {"dread", -2.0},
      {"exhausted", -2.0},
      {"exhausting", -2.0},
      {"fail", -2.0},
      {"failed", -2.0},
      {"failure", -2.0},
      {"fear", -2.0},
      {"fearful", -2.0},
      {"fired", -2.0},
      {"frustrated", -2.0},
      {"frustrating", -2.0},
      {"grief", -2.0},
      {"helpless", -2.0},
      {"hopeless", -2.0},
      {"hurt", -2.0},
      {"hurts", -2.0},
      {"insomnia", -2.0},
      {"irritable", -2.0},
      {"lonely", -2.0},
      {"misery", -2.0},
      {"mistake", -2.0},
      {"mourning", -2.0},
      {"nervous", -2.0},
      {"overwhelmed", -2.0},
      {"pain", -2.0},
      {"painful", -2.0},
      {"pathetic", -2.0},
      {"pointless", -2.0},
      {"poor", -2.0},
      {"problem", -2.0},
      {"problems", -2.0},
      {"rage", -2.0},
      {"regret", -2.0},
      {"restless", -2.0},
      {"ruined", -2.0},
      {"sad", -2.0},
      {"sadness", -2.0},
      {"scared", -2.0},
      {"shame", -2.0},
      {"sick", -2.0},
      {"sleepless", -2.0},
      {"sorrow", -2.0},
      {"stress", -2.0},
      {"stressed", -2.0},
      {"struggle", -2.0},
      {"struggling", -2.0},
      {"stuck", -2.0},
      {"suffer", -2.0},
      {"suffering", -2.0},
      {"suicidal", -2.0},
      {"tired", -2.0},
      {"trouble", -2.0},
      {"unhappy", -2.0},
      {"upset", -2.0},
      {"useless", -2.0},
      {"weary", -2.0},
      {"weep", -2.0},
      {"worthless", -2.0},
      {"wrong", -2.0},
      // Score -3.
      {"agitated", -3.0},
      {"agony", -3.0},
      {"anger", -3.0},
      {"angry", -3.0},
      {"apathetic", -3.0},
      {"awful", -3.0},
      {"bad", -3.0},
      {"crap", -3.0},
      {"dead", -3.0},
      {"despair", -3.0},
      {"desperate", -3.0},
      {"die", -3.0},
      {"disgust", -3.0},
      {"disgusting", -3.0},
      {"dreadful", -3.0},
      {"dying", -3.0},
      {"furious", -3.0},
      {"guilt", -3.0},
      {"guilty", -3.0},
      {"hate", -3.0},
      {"hated", -3.0},
      {"hates", -3.0},
      {"hating", -3.0},
      {"horrible", -3.0},
      {"irritated", -3.0},
      {"lose", -3.0},
      {"losing", -3.0},
      {"loss", -3.0},
      {"lost", -3.0},
      {"mad", -3.0},
      {"miserable", -3.0},
      {"nightmare", -3.0},
      {"panic", -3.0},
      {"terrible", -3.0},
      {"terrified", -3.0},
      {"ugly", -3.0},
      {"worried", -3.0},
      {"worry", -3.0},
      {"worse", -3.0},
      {"worst", -3.0},
      // Score -4.
      {"hell", -4.0},
  };
  return lexicon;
}

const WordSet& negationWords() {
  static const WordSet words = {
      "no",      "not",     "never",  "none",     "nobody",  "nothing",   "neither",  "nor",
      "cannot",  "can't",   "cant",   "won't",    "wont",    "don't",     "dont",     "doesn't",
      "doesnt",  "didn't",  "didnt",  "isn't",    "isnt",    "wasn't",    "wasnt",    "aren't",
      "arent",   "ain't",   "aint",   "couldn't", "couldnt", "shouldn't", "shouldnt", "wouldn't",
      "wouldnt", "haven't", "havent", "hasn't",   "hasnt",   "without",
  };
  return words;
}

const WordSet& absolutistWords() {
  static const WordSet words = {
      "absolutely", "all",        "always",  "complete", "completely", "constant",
      "constantly", "definitely", "entire",  "entirely", "ever",       "every",
      "everyone",   "everything", "full",    "must",     "never",      "nobody",
      "none",       "nothing",    "totally", "whole",
  };
  return words;
}

std::vector<std::string> tokens(std::string_view text) {
  icu::UnicodeString normalised = icu::UnicodeString::fromUTF8(text);
  normalised.toLower(icu::Locale::getRoot());
  // Neither pattern can match without its leading characters; skipping the matcher
  // then is only a shortcut.
  if (normalised.indexOf(u"http", 4, 0) >= 0) replaceWithSpace(linkPattern(), normalised);
  if (normalised.indexOf(u'@') >= 0) replaceWithSpace(mentionPattern(), normalised);

  std::vector<std::string> result;
  std::string current;
  const int32_t length = normalised.length();
  for (int32_t i = 0; i < length; ++i) {
    const char16_t unit = normalised.charAt(i);
    if (isTokenCharacter(unit)) {
      current.push_back(static_cast<char>(unit));
    } else if (!current.empty()) {
      result.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) result.push_back(std::move(current));
  return result;
}

double sentiment(std::string_view text) {
  const std::vector<std::string> words = tokens(text);
  if (words.empty()) return 0.0;
  const WordScores& lexicon = sentimentLexicon();
  const WordSet& negations = negationWords();

  double sum = 0.0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const auto found = lexicon.find(words[i]);
    if (found == lexicon.end() || found->second == 0.0) continue;
    double score = found->second;
    const std::size_t windowStart = i > kNegationWindow ? i - kNegationWindow : 0;
    for (std::size_t j = windowStart; j < i; ++j) {
      if (negations.contains(words[j])) {
        score *= kNegationFactor;
        break;
      }
    }
    sum += score;
  }
  if (sum == 0.0) return 0.0;

  const double x = sum / std::sqrt(sum * sum + kNormalisation);
  if (x <= -1.0) return -1.0;
  return std::floor(std::min(x, 1.0) * 10000.0 + 0.5) / 10000.0;
}

double absolutistRatio(std::string_view text) {
  const std::vector<std::string> words = tokens(text);
  if (words.empty()) return 0.0;
  const WordSet& absolutist = absolutistWords();
  const auto count = std::count_if(words.begin(), words.end(), [&](const std::string& word) {
    return absolutist.contains(word);
  });
  return std::floor(static_cast<double>(count) / static_cast<double>(words.size()) * 10000.0 +
                    0.5) /
         10000.0;
}

MoodNoteFeatures features(std::string_view text) {
  return MoodNoteFeatures{sentiment(text), absolutistRatio(text),
                          static_cast<double>(icu::UnicodeString::fromUTF8(text).length())};
}

}  // namespace aldercore::MoodNoteFeatureExtractor
