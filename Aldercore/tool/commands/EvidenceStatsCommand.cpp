/*
 * Exposes single statistical functions, each picked by exactly one option. run first counts the
 * options given and refuses any number but one, then goes through them in turn, decodes the
 * argument form that option needs and encodes the function's result. Several options share a form,
 * so there are fewer argument structs than options. Only --compare needs its result rewritten,
 * into a struct that has coding fields.
 */
#include "Aldercore/evidence/EvidenceStatistics.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace aldercore::tool {
namespace {

// Shared by --variance and --ranks, so a field added for one would show up in the input of the
// other.
struct ValuesArguments {
  std::vector<double> values;

  static constexpr auto codingFields = fields(field("values", &ValuesArguments::values));
};

// Shared by --normal-cdf and --round4.
struct NumberArguments {
  double x = 0.0;

  static constexpr auto codingFields = fields(field("x", &NumberArguments::x));
};

// The two lists are not interchangeable: the difference is that of the comparison group against
// the reference, so swapping them turns its sign.
struct GroupsArguments {
  std::vector<double> reference;
  std::vector<double> comparison;

  static constexpr auto codingFields = fields(field("reference", &GroupsArguments::reference),
                                              field("comparison", &GroupsArguments::comparison));
};

struct PValuesArguments {
  std::vector<double> pValues;

  static constexpr auto codingFields = fields(field("pValues", &PValuesArguments::pValues));
};

// The lists are matched by position, x[i] with y[i]. Lists of different lengths are not rejected
// while decoding; they give null as the result.
struct PairsArguments {
  std::vector<double> x;
  std::vector<double> y;

  static constexpr auto codingFields =
      fields(field("x", &PairsArguments::x), field("y", &PairsArguments::y));
};

// A group comparison as the tool writes it.
struct Comparison {
  double standardizedDifference = 0.0;
  ClosedInterval confidenceInterval;
  double pValue = 1.0;

  static constexpr auto codingFields =
      fields(field("standardizedDifference", &Comparison::standardizedDifference),
             field("confidenceInterval", &Comparison::confidenceInterval),
             field("pValue", &Comparison::pValue));
};

// Drives the count in run as well as the help, so an option added here takes part in the
// exactly-one rule at once. It still needs its own branch in run, and the error message there
// lists the names by hand.
constexpr std::array kOptions = {
    SubcommandOption{"--compare", "two groups' standardized difference, interval and p-value"},
    SubcommandOption{"--variance", "the unbiased sample variance of the values"},
    SubcommandOption{"--ranks", "the values' average ranks, ties sharing their mean rank"},
    SubcommandOption{"--pearson", "Pearson's correlation of x and y"},
    SubcommandOption{"--adjust", "Benjamini-Hochberg adjusted p-values"},
    SubcommandOption{"--normal-cdf", "the standard normal distribution function at x"},
    SubcommandOption{"--round4", "x to four decimals, halves away from zero"},
};

std::string run(const Document& document, const Invocation& invocation) {
  namespace stats = EvidenceStatistics;
  int chosen = 0;
  // Adds at most 1 per listed option: --ranks with --pearson makes 2 and no option at all makes 0,
  // and both are refused. This runs before any decoding, so a wrong choice of options is reported
  // ahead of faults in the document.
  for (const SubcommandOption& option : kOptions) chosen += invocation.has(option.name) ? 1 : 0;
  if (chosen != 1) {
    throw DecodingError(DecodingError::Kind::dataCorrupted, "",
                        "give one of --compare, --variance, --ranks, --pearson, --adjust, "
                        "--normal-cdf and --round4");
  }
  if (invocation.has("--compare")) {
    const auto arguments = decodeArguments<GroupsArguments>(document);
    const auto compared = stats::compareGroups(arguments.reference, arguments.comparison);
    // No comparison is a valid answer, not an error. The empty optional has to be typed as
    // Comparison so that encodeResult knows what it is encoding; it is written as null.
    if (!compared) return encodeResult(std::optional<Comparison>());
    // Positional initialization: the values must stay in the order in which Comparison declares
    // its members.
    return encodeResult(Comparison{compared->standardizedDifference, compared->confidenceInterval,
                                   compared->pValue});
  }
  if (invocation.has("--variance")) {
    // The decoded struct is a temporary that lives until the end of the full expression, so its
    // list is still there while the function reads it. The branches below rely on the same rule.
    return encodeResult(stats::sampleVariance(decodeArguments<ValuesArguments>(document).values));
  }
  if (invocation.has("--ranks")) {
    // For 10, 20, 20, 5 the sorted order puts 5 first and 10 second; the two 20s take places 3 and
    // 4 and each get (3 + 4) / 2 = 3.5. Ranks come back in input order: 2, 3.5, 3.5, 1.
    return encodeResult(stats::averageRanks(decodeArguments<ValuesArguments>(document).values));
  }
  if (invocation.has("--pearson")) {
    const auto arguments = decodeArguments<PairsArguments>(document);
    return encodeResult(stats::pearson(arguments.x, arguments.y));
  }
  if (invocation.has("--adjust")) {
    // Each adjusted value depends on the whole list, so p-values of one family belong in one call.
    // Of two values, 0.01 becomes 0.01 * 2 / 1 = 0.02 and 0.04 stays 0.04 * 2 / 2 = 0.04.
    return encodeResult(
        stats::adjustedPValues(decodeArguments<PValuesArguments>(document).pValues));
  }
  if (invocation.has("--normal-cdf")) {
    return encodeResult(stats::normalCDF(decodeArguments<NumberArguments>(document).x));
  }
  // Only --round4 can be left, as exactly one option was given and the other six have returned. A
  // new option without a branch above would end up here. Halves go away from zero: 0.03125 gives
  // 0.0313 and -0.03125 gives -0.0313.
  return encodeResult(stats::round4(decodeArguments<NumberArguments>(document).x));
}

std::string inputFields() {
  return "With --compare:\n" + jsonFieldList<GroupsArguments>() + "With --variance or --ranks:\n" +
         jsonFieldList<ValuesArguments>() + "With --pearson:\n" + jsonFieldList<PairsArguments>() +
         "With --adjust:\n" + jsonFieldList<PValuesArguments>() +
         "With --normal-cdf or --round4:\n" + jsonFieldList<NumberArguments>();
}

}  // namespace

extern const Subcommand kEvidenceStatsCommand = {
    .name = "evidence-stats",
    .summary = "the statistics behind the evidence analysis, one at a time",
    .help = R"help(The numeric primitives of the signal evidence analysis, in double precision and
a fixed order of operations; one option picks which runs. --compare gives the
comparison group's standardized mean difference against the reference group, its
95 % interval and a two-sided p-value (each to four decimals), or null when a
group has fewer than two values or neither varies but their means differ.
--pearson gives null when a list does not vary or their lengths differ.

Input:  {"reference": [number, ...], "comparison": [number, ...]} (--compare),
        {"values": [...]} (--variance, --ranks), {"x": [...], "y": [...]}
        (--pearson), {"pValues": [...]} (--adjust), {"x": number} (--normal-cdf,
        --round4)
Output: {"standardizedDifference", "confidenceInterval": {"lowerBound",
        "upperBound"}, "pValue"} or null; a number, a list of numbers or null

Example:
  $ echo '{"values":[10,20,20,5]}' | aldercore evidence-stats --ranks
  [2.0,3.5,3.5,1.0]
)help",
    .options = kOptions,
    .run = run,
    .inputSchema = closedJSONSchema<GroupsArguments, ValuesArguments, PairsArguments,
                                    PValuesArguments, NumberArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
