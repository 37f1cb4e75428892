#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace aldercore::MoodNoteFeatureExtractor {
namespace {

// A scored word after a negation counts this much of its score, with its sign turned.
constexpr double kNegationFactor = -0.74;
// How many tokens before a scored word are searched for a negation.
constexpr std::size_t kNegationWindow = 3;
// Keeps the normalised score away from 1 for small sums: sum / sqrt(sum^2 + 15).
constexpr double kNormalisation = 15.0;

// The white space that ends a link among the ASCII characters; the others are
// looked up as Unicode's White_Space property, which is what "\S" excludes.
constexpr bool isASCIISpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Stands for every character that is not ASCII after lower-casing and not white
// space: it ends a token and a mention but continues a link.
constexpr char kOtherCharacter = '\x80';

// Appends a run of bytes outside ASCII as the token rules read it: lower-cased
// with ICU's full mapping (so the Kelvin sign gives "k" and a capital I with dot
// gives "i" and a combining dot), each ASCII result as itself, each white space
// character as ' ' and anything else, ill-formed bytes included, as kOtherCharacter.
void appendLowerCasedRun(std::string_view run, std::string& out) {
  // UTF-16 never takes more units than UTF-8 takes bytes; lower-casing rarely
  // lengthens a text, and never threefold.
  constexpr std::size_t kInline = 64;
  char16_t inlineUnits[kInline];
  char16_t inlineLowered[3 * kInline];
  std::u16string longUnits;
  std::u16string longLowered;
  char16_t* units = inlineUnits;
  char16_t* lowered = inlineLowered;
  if (run.size() > kInline) {
    longUnits.resize(run.size());
    longLowered.resize(3 * run.size());
    units = longUnits.data();
    lowered = longLowered.data();
  }
  const auto capacity = static_cast<int32_t>(std::max(run.size(), kInline));
  UErrorCode status = U_ZERO_ERROR;
  int32_t unitCount = 0;
  u_strFromUTF8WithSub(units, capacity, &unitCount, run.data(), static_cast<int32_t>(run.size()),
                       0xFFFD, nullptr, &status);
  int32_t loweredCount = u_strToLower(lowered, 3 * capacity, units, unitCount, "", &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    longLowered.resize(static_cast<std::size_t>(loweredCount));
    lowered = longLowered.data();
    status = U_ZERO_ERROR;
    loweredCount = u_strToLower(lowered, loweredCount, units, unitCount, "", &status);
  }
  if (U_FAILURE(status)) {
    // ICU fails here only on arguments it rejects; the run then reads as characters
    // that are neither ASCII nor white space.
    out.append(run.size(), kOtherCharacter);
    return;
  }
  for (int32_t i = 0; i < loweredCount;) {
    UChar32 c;
    U16_NEXT(lowered, i, loweredCount, c);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(u_isUWhiteSpace(c) ? ' ' : kOtherCharacter);
    }
  }
}

// The text lower-cased, with every character that is outside ASCII after
// lower-casing written as one byte (see appendLowerCasedRun), so that the link,
// mention and token rules below look only at ASCII. Text made of ASCII alone never
// reaches ICU.
std::string lowerCasedForTokens(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
    if (end > i) {
      const std::size_t at = out.size();
      out.append(text.data() + i, end - i);
      for (std::size_t k = at; k < out.size(); ++k) {
        const char c = out[k];
        if (c >= 'A' && c <= 'Z') out[k] = static_cast<char>(c + ('a' - 'A'));
      }
      i = end;
    }
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    if (end > i) {
      appendLowerCasedRun(text.substr(i, end - i), out);
      i = end;
    }
  }
  return out;
}

constexpr bool isMentionCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Replaces, left to right, each "https?://" followed by characters other than white
// space, as far as they go, with spaces; then each "@" followed by one or more of
// a to z, 0 to 9, "_", "." and "-". Blanking in place instead of putting one space
// for each match changes no token.
void blankLinksAndMentions(std::string& text) {
  const std::size_t size = text.size();
  for (std::size_t at = text.find("http"); at != std::string::npos; at = text.find("http", at)) {
    std::size_t scheme = at + 4;
    if (scheme < size && text[scheme] == 's') ++scheme;
    const std::size_t rest = scheme + 3;
    if (text.compare(scheme, 3, "://") != 0 || rest >= size || isASCIISpace(text[rest])) {
      ++at;
      continue;
    }
    std::size_t end = rest;
    while (end < size && !isASCIISpace(text[end])) ++end;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
              text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    at = end;
  }
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    std::size_t end = at + 1;
    while (end < size && isMentionCharacter(text[end])) ++end;
    if (end > at + 1) {
      std::fill(text.begin() + static_cast<std::ptrdiff_t>(at),
                text.begin() + static_cast<std::ptrdiff_t>(end), ' ');
    }
    at = end;
  }
}

constexpr bool isTokenCharacter(char c) { return (c >= 'a' && c <= 'z') || c == '\''; }

// Calls `visit` with every token of `text` in order, as views into a buffer that
// lives for the call.
template <class Visit>
void forEachToken(std::string_view text, Visit&& visit) {
  std::string normalised = lowerCasedForTokens(text);
  if (normalised.find_first_of("h@") != std::string::npos) blankLinksAndMentions(normalised);
  const char* const end = normalised.data() + normalised.size();
  for (const char* at = normalised.data(); at != end;) {
    if (!isTokenCharacter(*at)) {
      ++at;
      continue;
    }
    const char* const start = at;
    while (at != end && isTokenCharacter(*at)) ++at;
    visit(std::string_view(start, static_cast<std::size_t>(at - start)));
  }
}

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

namespace {

// What the three tables say of a word.
struct WordFacts {
  double score = 0.0;
  bool negation = false;
  bool absolutist = false;
};

// The three tables merged into one open-addressing table, so that each token
// costs one lookup with a short hash; built from the tables once, on first use.
class WordIndex {
public:
  WordIndex() {
    for (const auto& [word, score] : sentimentLexicon()) slotFor(word).facts.score = score;
    for (const std::string& word : negationWords()) slotFor(word).facts.negation = true;
    for (const std::string& word : absolutistWords()) slotFor(word).facts.absolutist = true;
  }

  // Nothing for a word that none of the tables holds.
  const WordFacts* find(std::string_view word) const {
    for (std::size_t at = hash(word) & kMask;; at = (at + 1) & kMask) {
      const Slot& slot = m_slots[at];
      if (!slot.used) return nullptr;
      if (slot.word == word) return &slot.facts;
    }
  }

private:
  // A power of two, more than three times the 290 words, so probes stay short.
  static constexpr std::size_t kSize = 1024;
  static constexpr std::size_t kMask = kSize - 1;

  struct Slot {
    bool used = false;
    std::string word;
    WordFacts facts;
  };

  // FNV-1a: tokens are a few letters long, where it beats a general string hash.
  static std::size_t hash(std::string_view word) {
    std::uint64_t h = 0xcbf29ce484222325u;
    for (const char c : word) {
      h ^= static_cast<unsigned char>(c);
      h *= 0x100000001b3u;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

  Slot& slotFor(std::string_view word) {
    for (std::size_t at = hash(word) & kMask;; at = (at + 1) & kMask) {
      Slot& slot = m_slots[at];
      if (!slot.used) {
        slot.used = true;
        slot.word = word;
        return slot;
      }
      if (slot.word == word) return slot;
    }
  }

  std::array<Slot, kSize> m_slots;
};

const WordIndex& wordIndex() {
  static const WordIndex index;
  return index;
}

}  // namespace

std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> result;
  forEachToken(text, [&](std::string_view token) { result.emplace_back(token); });
  return result;
}

double sentiment(std::string_view text) {
  const WordIndex& index = wordIndex();
  // Whether each of the last kNegationWindow tokens is a negation, the latest at
  // (seen - 1) % kNegationWindow.
  std::array<bool, kNegationWindow> recentNegation{};
  std::size_t seen = 0;
  double sum = 0.0;
  forEachToken(text, [&](std::string_view word) {
    const WordFacts* facts = index.find(word);
    if (facts != nullptr && facts->score != 0.0) {
      double score = facts->score;
      const std::size_t window = std::min(seen, kNegationWindow);
      for (std::size_t back = window; back > 0; --back) {
        if (recentNegation[(seen - back) % kNegationWindow]) {
          score *= kNegationFactor;
          break;
        }
      }
      sum += score;
    }
    recentNegation[seen % kNegationWindow] = facts != nullptr && facts->negation;
    ++seen;
  });
  if (sum == 0.0) return 0.0;

  const double x = sum / std::sqrt(sum * sum + kNormalisation);
  if (x <= -1.0) return -1.0;
  return std::floor(std::min(x, 1.0) * 10000.0 + 0.5) / 10000.0;
}

double absolutistRatio(std::string_view text) {
  const WordIndex& index = wordIndex();
  std::size_t count = 0;
  std::size_t total = 0;
  forEachToken(text, [&](std::string_view word) {
    ++total;
    const WordFacts* facts = index.find(word);
    if (facts != nullptr && facts->absolutist) ++count;
  });
  if (total == 0) return 0.0;
  return std::floor(static_cast<double>(count) / static_cast<double>(total) * 10000.0 + 0.5) /
         10000.0;
}

MoodNoteFeatures features(std::string_view text) {
  return MoodNoteFeatures{sentiment(text), absolutistRatio(text),
                          static_cast<double>(icu::UnicodeString::fromUTF8(text).length())};
}

}  // namespace aldercore::MoodNoteFeatureExtractor
