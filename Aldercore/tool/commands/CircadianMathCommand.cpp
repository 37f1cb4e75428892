/*
 * Gives the circular mean and spread of a list of times of day or, with --diff, the signed
 * difference between two of them. The option decides which struct the document is decoded into,
 * and CircadianMath does the arithmetic. The difference is written as a bare number; the mean and
 * spread go through a summary struct, because a spread may be infinite and needs a form that JSON
 * can hold.
 */
#include "Aldercore/circadian/CircadianMath.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

struct TimesArguments {
  std::vector<double> minutes;

  static constexpr auto codingFields = fields(field("minutes", &TimesArguments::minutes));
};

struct DifferenceArguments {
  double a = 0.0;
  double b = 0.0;

  static constexpr auto codingFields =
      fields(field("a", &DifferenceArguments::a), field("b", &DifferenceArguments::b));
};

// JSON has no infinity, so a spread of values that cancel out exactly is said in
// words of its own rather than as a number.
struct CircularSummary {
  // Empty when there are no times, as is sdMinutes; the flag below then stays false, which tells
  // "no times" from "times that cancel out".
  std::optional<double> meanMinutes;
  std::optional<double> sdMinutes;
  bool spreadIsInfinite = false;

  static constexpr auto codingFields =
      fields(field("meanMinutes", &CircularSummary::meanMinutes),
             field("sdMinutes", &CircularSummary::sdMinutes),
             field("spreadIsInfinite", &CircularSummary::spreadIsInfinite));
};

constexpr std::array kOptions = {
    SubcommandOption{"--diff", "the signed difference a - b on the clock instead"},
};

std::string run(const Document& document, const Invocation& invocation) {
  if (invocation.has("--diff")) {
    const auto arguments = decodeArguments<DifferenceArguments>(document);
    // The order of the arguments sets the sign: for a = 10 and b = 1430, 10 - 1430 = -1420 wraps
    // to +20, so a is twenty minutes later. Swapped, the result is -20.
    return encodeResult(CircadianMath::circularDiffMinutes(arguments.a, arguments.b));
  }
  const auto arguments = decodeArguments<TimesArguments>(document);
  CircularSummary summary;
  summary.meanMinutes = CircadianMath::circularMeanMinutes(arguments.minutes);
  summary.sdMinutes = CircadianMath::circularSDMinutes(arguments.minutes);
  // The value is tested for presence first, since reading an empty optional is undefined
  // behaviour.
  if (summary.sdMinutes && std::isinf(*summary.sdMinutes)) {
    // Both steps belong together: the number has to go because JSON cannot hold it, and the flag
    // has to be set or the result would look as if no spread had been calculated.
    summary.sdMinutes.reset();
    summary.spreadIsInfinite = true;
  }
  return encodeResult(summary);
}

std::string inputFields() {
  return "Times:\n" + jsonFieldList<TimesArguments>() + "With --diff:\n" +
         jsonFieldList<DifferenceArguments>();
}

}  // namespace

extern const Subcommand kCircadianMathCommand = {
    .name = "circadian-math",
    .summary = "circular mean and spread of times of day, or their signed difference",
    .help = R"help(Circular statistics on times of day given as minutes after local midnight, so
that 23:50 (1430) and 00:10 (10) are twenty minutes apart; values outside 0 to
1440 wrap. Gives the circular mean in [0, 1440] and the circular standard
deviation in minutes, both left out for no times; the spread is infinite
("spreadIsInfinite": true, no "sdMinutes") when the times cancel out exactly.
With --diff, the signed difference a - b in (-720, 720], positive when a is later.

Input:  {"minutes": [number, ...]}; with --diff {"a": number, "b": number}
Output: {"meanMinutes", "sdMinutes", "spreadIsInfinite"}; with --diff a number

Example:
  $ echo '{"a":10,"b":1430}' | aldercore circadian-math --diff
  20.0
)help",
    .options = kOptions,
    .run = run,
    .inputSchema = closedJSONSchema<TimesArguments, DifferenceArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
