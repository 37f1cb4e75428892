/*
 * Decodes a list of days, passes it to Baselines::calculate and encodes the baseline that comes
 * back; the averaging itself is left to Baselines.
 */
#include "Aldercore/foundations/Baselines.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <vector>

namespace aldercore::tool {
namespace {

struct BaselineArguments {
  // May be empty: the calculation then gives its fallback baseline, so run needs no case of its
  // own for it.
  std::vector<DailyMetrics> days;

  static constexpr auto codingFields = fields(field("days", &BaselineArguments::days));
};

std::string run(const Document& document, const Invocation&) {
  // The decoded arguments are a temporary that lives until the end of this full expression, so the
  // days are still there while the baseline is calculated. For nights of 0, 6 and 8 hours the
  // sleep mean is (6 + 8) / 2 = 7, while posts of 0, 3 and 6 give (0 + 3 + 6) / 3 = 3.
  return encodeResult(Baselines::calculate(decodeArguments<BaselineArguments>(document).days));
}

}  // namespace

extern const Subcommand kBaselineCommand = {
    .name = "baseline",
    .summary = "a person's usual sleep, posts and sentiment over some days",
    .help = R"help(The baseline of the given days: the mean sleep over the days with any sleep
(0 when none has), and the mean posts and sentiment over all days. No days give
the fallback baseline of 7 hours, 10 posts and sentiment 0.

Input:  {"days": [DailyMetrics, ...]}
Output: Baseline {"avgSleep", "avgPosts", "avgSentiment"}

Example:
  $ echo '{"days":[{"date":"2024-03-01","sleep_hours":0,"posts":0,"sentiment":0,"steps":0},{"date":"2024-03-02","sleep_hours":6,"posts":3,"sentiment":0,"steps":4000},{"date":"2024-03-03","sleep_hours":8,"posts":6,"sentiment":0,"steps":9000}]}' | aldercore baseline
  {"avgSleep":7.0,"avgPosts":3.0,"avgSentiment":0.0}
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<BaselineArguments>,
    .inputFields = jsonFieldList<BaselineArguments>,
};

}  // namespace aldercore::tool
