/*
 * Maps a stored mood-state text to its current name through migrateLegacy, the lenient reading
 * that takes old spellings as well.
 */
#include "Aldercore/foundations/BipolarState.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <string>

namespace aldercore::tool {
namespace {

struct StateTextArguments {
  // Kept as plain text on purpose: decoded as a state it would accept only the nine current names,
  // and "Manic" would fail before it could be migrated.
  std::string text;

  static constexpr auto codingFields = fields(field("text", &StateTextArguments::text));
};

std::string run(const Document& document, const Invocation&) {
  // Text that is not recognized is an answer, "Unknown", and not an error. "Manic" gives "Mania",
  // but "manic" gives "Unknown", since letter case counts.
  return encodeResult(migrateLegacy(decodeArguments<StateTextArguments>(document).text));
}

}  // namespace

extern const Subcommand kStateCommand = {
    .name = "state",
    .summary = "the mood state a stored text names, legacy forms included",
    .help = R"help(Reads a state as stores keep it, leniently: one of the nine names ("Psychosis",
"Mixed Episode", "Mania", "Hypomania", "Euthymia", "Dysthymia", "Moderate
Depression", "Severe Depression", "Unknown"), or a legacy form ("Manic",
"Hypomanic", "Euthymic", "Dysthymic", and "Major Depressive" for Severe
Depression); any other text, also in another letter case or with spaces around
it, is "Unknown". The documents the other subcommands read take only the nine
names.

Input:  {"text": "..."}
Output: the state's name

Example:
  $ echo '{"text":"Manic"}' | aldercore state
  "Mania"
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<StateTextArguments>,
    .inputFields = jsonFieldList<StateTextArguments>,
};

}  // namespace aldercore::tool
