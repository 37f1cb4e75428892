/*
 * Summarizes daily posting rows in five views at once. The rows come either from inside a
 * dashboard snapshot or directly as a list, and the document's keys, not an option, decide which.
 * Both routes meet in insights, which runs every view over the same list, so the output has the
 * same shape for either input. Rows are passed along by reference, which ties them to the lifetime
 * of the decoded document.
 */
#include "Aldercore/contracts/DashboardSnapshot.h"
#include "Aldercore/text/BlueskyInsights.h"
#include "Aldercore/tool/ArgumentsCoding.h"
#include "Aldercore/tool/RecordSchemas.h"
#include "Aldercore/tool/Subcommand.h"

#include <vector>

namespace aldercore::tool {
namespace {

struct SnapshotArguments {
  DashboardSnapshot snapshot;

  static constexpr auto codingFields = fields(field("snapshot", &SnapshotArguments::snapshot));
};

struct DaysArguments {
  std::vector<VizDay> days;

  static constexpr auto codingFields = fields(field("days", &DaysArguments::days));
};

// Every view the posting insights give of one list of days.
struct PostingInsights {
  bool hasEnrichment = false;
  // Rates are weighted by posts, not averaged over days: 1 post at 0.5 and 3 posts at 0.1 give
  // (0.5 + 0.3) / 4 = 0.2, written as 20 percent, where a plain mean of the days would give 30.
  BlueskySummary summary;
  std::vector<HourBucket> postsByHour;
  // Ordered by date whatever the order of the input rows, as is absolutismTrend: the help's
  // example gives March 2 first and gets March 1 first.
  std::vector<InteractionDay> interactionMix;
  std::vector<AbsolutismDay> absolutismTrend;

  static constexpr auto codingFields =
      fields(field("hasEnrichment", &PostingInsights::hasEnrichment),
             field("summary", &PostingInsights::summary),
             field("postsByHour", &PostingInsights::postsByHour),
             field("interactionMix", &PostingInsights::interactionMix),
             field("absolutismTrend", &PostingInsights::absolutismTrend));
};

// Finds the daily rows of a snapshot without copying them. The reference points into the snapshot
// or to a shared empty list, so the caller must keep the snapshot alive while using it.
const std::vector<VizDay>& postingDays(const DashboardSnapshot& snapshot) {
  // Static, because a reference to an ordinary local would dangle once the function returns.
  static const std::vector<VizDay> none;
  // A snapshot without its essential part or without viz data counts as having no rows and is not
  // an error. The order of the tests matters: viz may be read only once essential is known to be
  // present.
  if (!snapshot.essential || !snapshot.essential->viz) return none;
  return snapshot.essential->viz->daily();
}

std::string insights(const std::vector<VizDay>& days) {
  // Designated initializers have to follow the order in which the members are declared, so moving
  // a field of PostingInsights means moving its line here too.
  return encodeResult(PostingInsights{
      .hasEnrichment = BlueskyInsights::hasEnrichment(days),
      .summary = BlueskyInsights::summarize(days),
      .postsByHour = BlueskyInsights::postsByHour(days),
      .interactionMix = BlueskyInsights::interactionMix(days),
      .absolutismTrend = BlueskyInsights::absolutismTrend(days),
  });
}

std::string run(const Document& document, const Invocation&) {
  // The mere presence of "days" selects the short form, so a document with both keys is read as
  // DaysArguments and not as a snapshot.
  if (document.hasKey("days")) {
    return insights(decodeArguments<DaysArguments>(document).days);
  }
  // Keep this as one expression. The decoded snapshot is a temporary that lives until the
  // statement ends, and postingDays returns a reference into it; storing that reference first and
  // calling insights afterwards would read destroyed rows.
  return insights(postingDays(decodeArguments<SnapshotArguments>(document).snapshot));
}

// The fields of each form the document may take.
std::string inputFields() {
  return "A snapshot:\n" + jsonFieldList<SnapshotArguments>() + "The rows alone:\n" +
         jsonFieldList<DaysArguments>();
}

}  // namespace

extern const Subcommand kPostingCommand = {
    .name = "posting",
    .summary = "posting totals, hours, interactions and absolutism of a dashboard snapshot",
    .help = R"help(The posting views of a dashboard snapshot's daily rows (essential.viz.daily),
used as given: whether any row carries the enriched fields, totals and weighted
averages, the 24-hour profile, the day-by-day interaction mix and the day-by-day
absolutism in percent.

Input:  {"snapshot": DashboardSnapshot}, or the rows alone: {"days": [VizDay, ...]}
Output: {"hasEnrichment": boolean, "summary": BlueskySummary, "postsByHour":
        [HourBucket {"hour", "posts"}, ... 24], "interactionMix": [InteractionDay
        {"date", "replies", "quotes", "reposts"}, ...], "absolutismTrend":
        [AbsolutismDay {"date", "absolutismPct"}, ...]}

Example:
  $ echo '{"days":[{"date":"2024-03-02","posts":1,"absolutist_rate":0.5,"posts_by_hour":[0,0,1]},{"date":"2024-03-01","posts":3,"reply_count":2,"absolutist_rate":0.1}]}' | aldercore posting
  {"hasEnrichment":true,"summary":{"days":2,"totalPosts":4,"avgPostsPerDay":2.0,"avgPostLength":0.0,"absolutismRatePct":20.0,"totalReplies":2,"totalQuotes":0,"totalReposts":0,"totalLikes":0,"totalFollows":0,"totalMentions":0,"totalLinks":0,"totalHashtags":0,"totalLateNightPosts":0},"postsByHour":[{"hour":0,"posts":0},{"hour":1,"posts":0},{"hour":2,"posts":1},{"hour":3,"posts":0},{"hour":4,"posts":0},{"hour":5,"posts":0},{"hour":6,"posts":0},{"hour":7,"posts":0},{"hour":8,"posts":0},{"hour":9,"posts":0},{"hour":10,"posts":0},{"hour":11,"posts":0},{"hour":12,"posts":0},{"hour":13,"posts":0},{"hour":14,"posts":0},{"hour":15,"posts":0},{"hour":16,"posts":0},{"hour":17,"posts":0},{"hour":18,"posts":0},{"hour":19,"posts":0},{"hour":20,"posts":0},{"hour":21,"posts":0},{"hour":22,"posts":0},{"hour":23,"posts":0}],"interactionMix":[{"date":"2024-03-01","replies":2,"quotes":0,"reposts":0},{"date":"2024-03-02","replies":0,"quotes":0,"reposts":0}],"absolutismTrend":[{"date":"2024-03-01","absolutismPct":10.0},{"date":"2024-03-02","absolutismPct":50.0}]}
)help",
    .options = {},
    .run = run,
    .inputSchema = closedJSONSchema<SnapshotArguments, DaysArguments>,
    .inputFields = inputFields,
};

}  // namespace aldercore::tool
