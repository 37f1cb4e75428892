#pragma once

#include "Aldercore/contracts/VizDay.h"
#include "Aldercore/text/AbsolutismDay.h"
#include "Aldercore/text/BlueskySummary.h"
#include "Aldercore/text/HourBucket.h"
#include "Aldercore/text/InteractionDay.h"

#include <vector>

namespace aldercore {

// Views a dashboard draws from the posting days of a snapshot. The rows are used
// as given: nothing is filtered by date or deduplicated. Every operation is a pure
// function of its rows, never fails and may run on any thread. Sums treat an
// absent count as 0 and saturate at the ends of the 64-bit range rather than
// overflow, so huge counts give the largest total instead of wrapping to a negative
// one (counts that are themselves negative still add up to a negative total).
namespace BlueskyInsights {

// True when a row has a reply, quote, repost or like count, an average post
// length, an absolutist rate, or a non-empty per-hour list.
bool hasEnrichment(const std::vector<VizDay>& days);

// Totals over every row; the two averages are weighted by the posts of the rows
// with at least one post (a non-finite length or rate adds its weight but no value).
BlueskySummary summarize(const std::vector<VizDay>& days);

// Always 24 buckets, hours 0 to 23: each row adds its first 24 per-hour entries.
std::vector<HourBucket> postsByHour(const std::vector<VizDay>& days);

// Every row, ascending by date text (rows of the same date keep their order).
std::vector<InteractionDay> interactionMix(const std::vector<VizDay>& days);

// The rows with an absolutist rate, ascending by date text (stable), in percent;
// a non-finite rate gives 0.
std::vector<AbsolutismDay> absolutismTrend(const std::vector<VizDay>& days);

}  // namespace BlueskyInsights
}  // namespace aldercore
