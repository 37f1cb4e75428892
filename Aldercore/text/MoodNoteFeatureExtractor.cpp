#include "Aldercore/text/MoodNoteFeatureExtractor.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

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

// How much of a text is lower-cased at a time, and the most bytes that lower-casing
// that much can give: the full mapping never triples a UTF-16 text, which never
// takes more units than its UTF-8 takes bytes.
constexpr std::size_t kPieceBytes = 2048;
constexpr std::size_t kMaxNormalisedPiece = 3 * kPieceBytes;
// How many bytes outside ASCII go to ICU at once.
constexpr std::size_t kRunBytes = 64;
// How far past a byte the link and mention rules look: "@" then "https://" and one more.
constexpr std::size_t kLookahead = 10;

constexpr bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// True when UTF-8 decoding reaches `at` at a character boundary whatever comes before
// it, so that ICU reads the text before and after `at` as it reads the whole: `at`
// does not continue a sequence, or follows three continuation bytes, more than any
// sequence takes after its lead byte (ill-formed text then reads one U+FFFD a byte).
bool isBoundary(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size() || !isContinuationByte(text[at])) return true;
  return at >= 3 && isContinuationByte(text[at - 1]) && isContinuationByte(text[at - 2]) &&
         isContinuationByte(text[at - 3]);
}

// The boundary at or at most three bytes before `at` (and after `from`): one of any
// four bytes in a row either starts a sequence or follows three continuation bytes.
std::size_t boundaryBefore(std::string_view text, std::size_t from, std::size_t at) {
  while (at > from + 1 && !isBoundary(text, at)) --at;
  return at;
}

// Writes a run of bytes outside ASCII, at most kRunBytes that begin and end at
// boundaries, as the token rules read it: lower-cased with ICU's full mapping (so the
// Kelvin sign gives "k" and a capital I with dot gives "i" and a combining dot), each
// ASCII result as itself, each white space character as ' ' and anything else,
// ill-formed bytes included, as kOtherCharacter. Adds the run's UTF-16 units, ill-formed
// bytes read as U+FFFD, to `utf16Length`. Returns the end of what it wrote, at most
// three bytes for each byte of the run.
char* writeLowerCasedRun(std::string_view run, char* out, std::size_t& utf16Length) {
  char16_t units[kRunBytes];
  char16_t lowered[3 * kRunBytes];
  UErrorCode status = U_ZERO_ERROR;
  int32_t unitCount = 0;
  u_strFromUTF8WithSub(units, static_cast<int32_t>(kRunBytes), &unitCount, run.data(),
                       static_cast<int32_t>(run.size()), 0xFFFD, nullptr, &status);
  const int32_t loweredCount =
      u_strToLower(lowered, static_cast<int32_t>(3 * kRunBytes), units, unitCount, "", &status);
  if (U_FAILURE(status)) {
    // ICU fails here only on arguments it rejects; the run then reads as characters
    // that are neither ASCII nor white space, one a byte.
    utf16Length += run.size();
    return std::fill_n(out, run.size(), kOtherCharacter);
  }
  utf16Length += static_cast<std::size_t>(unitCount);
  for (int32_t i = 0; i < loweredCount;) {
    UChar32 c;
    U16_NEXT(lowered, i, loweredCount, c);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else {
      *out++ = u_isUWhiteSpace(c) ? ' ' : kOtherCharacter;
    }
  }
  return out;
}

// Writes `piece` (beginning and ending at boundaries) lower-cased, with every character
// that is outside ASCII after lower-casing written as one byte (see writeLowerCasedRun),
// so that the link, mention and token rules look only at ASCII. ASCII never reaches
// ICU. Adds the piece's UTF-16 units to `utf16Length`; returns the end of what it wrote.
char* writeNormalised(std::string_view piece, char* out, std::size_t& utf16Length) {
  std::size_t i = 0;
  while (i < piece.size()) {
    std::size_t end = i;
    while (end < piece.size() && static_cast<unsigned char>(piece[end]) < 0x80) {
      const char c = piece[end++];
      *out++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    utf16Length += end - i;
    i = end;
    while (end < piece.size() && static_cast<unsigned char>(piece[end]) >= 0x80) ++end;
    while (i < end) {
      const std::size_t runEnd =
          end - i <= kRunBytes ? end : boundaryBefore(piece, i, i + kRunBytes);
      out = writeLowerCasedRun(piece.substr(i, runEnd - i), out, utf16Length);
      i = runEnd;
    }
  }
  return out;
}

constexpr bool isMentionCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

constexpr bool isTokenCharacter(char c) { return (c >= 'a' && c <= 'z') || c == '\''; }

// True when a web link starts at `at` of normalised text that ends at `end`: "http",
// an optional "s", "://" and one character other than white space.
bool linkStartsAt(const char* at, const char* end) {
  if (end - at < 8 || std::memcmp(at, "http", 4) != 0) return false;
  const char* scheme = at + 4;
  if (*scheme == 's') ++scheme;
  return end - scheme >= 4 && std::memcmp(scheme, "://", 3) == 0 && !isASCIISpace(scheme[3]);
}

// The link, mention and token rules over normalised text handed over a piece at a
// time, with what is open at the end of a piece (a link, a mention, a token) carried
// into the next. The rules as they read over the whole text: each "https?://" followed
// by characters other than white space, as far as they go, is removed, left to right;
// then each "@" followed by one or more of a to z, 0 to 9, "_", "." and "-"; tokens
// are the runs of a to z and "'" that are left. Here they are applied in one pass: a
// link removed first only means that no mention or token goes on into it.
template <class Visit>
class TokenScanner {
public:
  // Tokens longer than `exactBytes` reach `visit` cut to their first exactBytes + 1
  // bytes, so that their text stays bounded and they still equal no shorter word.
  TokenScanner(std::size_t exactBytes, Visit& visit) : m_exactBytes(exactBytes), m_visit(visit) {}

  // Applies the rules at every byte from `begin` to `limit`, reading as far as `end`.
  // `end` is the end of the text, or at least kLookahead bytes past `limit`.
  void scan(const char* begin, const char* limit, const char* end) {
    const char* tokenStart = m_carriesToken ? begin : nullptr;
    const auto endToken = [&](const char* at) {
      if (tokenStart == nullptr) return;
      if (m_carriesToken) {
        keep(begin, at);
        m_visit(std::string_view(m_carried));
        m_carried.clear();
        m_carriesToken = false;
      } else {
        const auto length = static_cast<std::size_t>(at - tokenStart);
        m_visit(std::string_view(tokenStart, std::min(length, m_exactBytes + 1)));
      }
      tokenStart = nullptr;
    };
    for (const char* at = begin; at != limit; ++at) {
      const char c = *at;
      if (m_mode == Mode::link) {
        while (at != limit && !isASCIISpace(*at)) ++at;
        if (at == limit) break;
        m_mode = Mode::normal;
        continue;
      }
      if (c == 'h' && linkStartsAt(at, end)) {
        endToken(at);
        m_mode = Mode::link;
        continue;
      }
      if (m_mode == Mode::mention) {
        if (isMentionCharacter(c)) continue;
        m_mode = Mode::normal;
      }
      if (isTokenCharacter(c)) {
        if (tokenStart == nullptr) tokenStart = at;
        // The rest of the token's letters, up to an "h" that may start a link.
        while (at + 1 != limit && isTokenCharacter(at[1]) && at[1] != 'h') ++at;
        continue;
      }
      endToken(at);
      if (c == '@' && at + 1 != end && isMentionCharacter(at[1]) &&
          !(at[1] == 'h' && linkStartsAt(at + 1, end))) {
        m_mode = Mode::mention;
      }
    }
    if (tokenStart != nullptr) {
      keep(tokenStart, limit);
      m_carriesToken = true;
    }
  }

  // Ends the token open at the end of the text, if any.
  void finish() {
    if (!m_carriesToken) return;
    m_visit(std::string_view(m_carried));
    m_carried.clear();
    m_carriesToken = false;
  }

private:
  enum class Mode : std::uint8_t { normal, link, mention };

  // Appends the bytes of a token from `from` to `to` to m_carried, up to its bound.
  void keep(const char* from, const char* to) {
    const std::size_t room = m_exactBytes + 1 - std::min(m_carried.size(), m_exactBytes + 1);
    m_carried.append(from, std::min(static_cast<std::size_t>(to - from), room));
  }

  std::size_t m_exactBytes;
  Visit& m_visit;
  Mode m_mode = Mode::normal;
  bool m_carriesToken = false;  // a token is open, its bytes so far in m_carried
  std::string m_carried;
};

// Calls `visit` with every token of `text` in order, as views that live for the call
// (tokens longer than `exactBytes` cut to exactBytes + 1 bytes), and returns the text's
// length in UTF-16 units. The text is lower-cased and scanned a piece at a time, so
// the memory it takes does not grow with the text, beyond what `visit` keeps.
template <class Visit>
std::size_t forEachToken(std::string_view text, std::size_t exactBytes, Visit&& visit) {
  TokenScanner<Visit> scanner(exactBytes, visit);
  // What was written of the text and not yet scanned (the last kLookahead bytes of the
  // piece before), then the next piece.
  char buffer[kLookahead + kMaxNormalisedPiece];
  std::size_t buffered = 0;
  std::size_t utf16Length = 0;
  std::size_t from = 0;
  do {
    const std::size_t to = text.size() - from <= kPieceBytes
                               ? text.size()
                               : boundaryBefore(text, from, from + kPieceBytes);
    const char* const end =
        writeNormalised(text.substr(from, to - from), buffer + buffered, utf16Length);
    from = to;
    const bool last = from == text.size();
    const auto written = static_cast<std::size_t>(end - buffer);
    const std::size_t scanned = last ? written : written - std::min(written, kLookahead);
    scanner.scan(buffer, buffer + scanned, end);
    buffered = written - scanned;
    std::memmove(buffer, buffer + scanned, buffered);
  } while (from < text.size());
  scanner.finish();
  return utf16Length;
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

  // The length of the longest word of the tables, in bytes.
  std::size_t longestWord() const { return m_longestWord; }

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
        m_longestWord = std::max(m_longestWord, word.size());
        return slot;
      }
      if (slot.word == word) return slot;
    }
  }

  std::array<Slot, kSize> m_slots;
  std::size_t m_longestWord = 0;
};

const WordIndex& wordIndex() {
  static const WordIndex index;
  return index;
}

// What one pass over a text's tokens gathers for sentiment and absolutistRatio.
class Tally {
public:
  void add(const WordFacts* facts) {
    if (facts != nullptr && facts->score != 0.0) {
      double score = facts->score;
      const std::size_t window = std::min(m_tokens, kNegationWindow);
      for (std::size_t back = window; back > 0; --back) {
        if (m_recentNegation[(m_tokens - back) % kNegationWindow]) {
          score *= kNegationFactor;
          break;
        }
      }
      m_sum += score;
    }
    if (facts != nullptr && facts->absolutist) ++m_absolutist;
    m_recentNegation[m_tokens % kNegationWindow] = facts != nullptr && facts->negation;
    ++m_tokens;
  }

  double sentiment() const {
    if (m_sum == 0.0) return 0.0;
    const double x = m_sum / std::sqrt(m_sum * m_sum + kNormalisation);
    if (x <= -1.0) return -1.0;
    return std::floor(std::min(x, 1.0) * 10000.0 + 0.5) / 10000.0;
  }

  double absolutistRatio() const {
    if (m_tokens == 0) return 0.0;
    return std::floor(static_cast<double>(m_absolutist) / static_cast<double>(m_tokens) * 10000.0 +
                      0.5) /
           10000.0;
  }

private:
  // Whether each of the last kNegationWindow tokens is a negation, the latest at
  // (m_tokens - 1) % kNegationWindow.
  std::array<bool, kNegationWindow> m_recentNegation{};
  std::size_t m_tokens = 0;
  std::size_t m_absolutist = 0;
  double m_sum = 0.0;
};

// The tally of the text's tokens; its UTF-16 length into `utf16Length` when given.
Tally tally(std::string_view text, std::size_t* utf16Length = nullptr) {
  const WordIndex& index = wordIndex();
  Tally result;
  // A token longer than every word is looked up by its first bytes, as long as the
  // longest word and one more: it matches no word either way.
  const std::size_t length = forEachToken(
      text, index.longestWord(), [&](std::string_view word) { result.add(index.find(word)); });
  if (utf16Length != nullptr) *utf16Length = length;
  return result;
}

}  // namespace

std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> result;
  forEachToken(text, text.size(), [&](std::string_view token) { result.emplace_back(token); });
  return result;
}

double sentiment(std::string_view text) { return tally(text).sentiment(); }

double absolutistRatio(std::string_view text) { return tally(text).absolutistRatio(); }

MoodNoteFeatures features(std::string_view text) {
  std::size_t length = 0;
  const Tally result = tally(text, &length);
  return MoodNoteFeatures{result.sentiment(), result.absolutistRatio(),
                          static_cast<double>(length)};
}

}  // namespace aldercore::MoodNoteFeatureExtractor
