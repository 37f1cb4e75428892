/*
 * Scores a free-text note, or shows the words behind the scores. Both outputs start from the same
 * decoded text, and --tokens only switches which extractor function gets it, which makes it the
 * way to see why a note scored as it did.
 */
#include "Aldercore/text/MoodNoteFeatureExtractor.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <array>
#include <string>

namespace aldercore::tool {
namespace {

struct MoodNoteArguments {
  std::string text;

  static constexpr auto codingFields = fields(field("text", &MoodNoteArguments::text));
};

constexpr std::array kOptions = {
    SubcommandOption{"--tokens", "the words both scores count, instead of the scores"},
};

std::string run(const Document& document, const Invocation& invocation) {
  const std::string text = decodeArguments<MoodNoteArguments>(document).text;
  if (invocation.has("--tokens")) return encodeResult(MoodNoteFeatureExtractor::tokens(text));
  // For "I ALWAYS fail" one of three words is absolutist, hence 0.3333. The length of 13 counts
  // the spaces too: 1 + 1 + 6 + 1 + 4.
  return encodeResult(MoodNoteFeatureExtractor::features(text));
}

}  // namespace

// With a single input form, the schema and the field list come straight from the argument struct
// and no inputFields wrapper is needed.
extern const Subcommand kMoodNoteCommand = {
    .name = "mood-note",
    .summary = "sentiment, absolutist words and length of a free-text mood note",
    .help = R"help(Three measures of a mood note: a lexicon sentiment score from -1 to 1, the
share of all-or-nothing words such as "always" (both with four decimals), and the
note's length in UTF-16 code units. Web links and @-mentions are left out of the
two scores. With --tokens, the lower-cased words the scores are computed over.

Input:  {"text": "..."}
Output: MoodNoteFeatures {"sentiment", "absolutistRatio", "length"}; with --tokens
        ["word", ...]

Example:
  $ echo '{"text":"I ALWAYS fail"}' | aldercore mood-note
  {"sentiment":-0.4588,"absolutistRatio":0.3333,"length":13.0}
)help",
    .options = kOptions,
    .run = run,
    .inputSchema = closedJSONSchema<MoodNoteArguments>,
    .inputFields = jsonFieldList<MoodNoteArguments>,
};

}  // namespace aldercore::tool
