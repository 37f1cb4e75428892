/*
 * Turns daily rows into the figures of the Bluesky views: totals and averages, posts by hour,
 * interactions by day and the trend of absolutist words. Every function only reads the rows it is
 * given and keeps no state between calls. Missing counts are taken as 0 and sums stop at the ends
 * of the 64-bit range instead of overflowing.
 */
#include "Aldercore/text/BlueskyInsights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

namespace aldercore::BlueskyInsights {
namespace {

// a + b, held at the nearest end of the 64-bit range when the sum leaves it.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // The builtin returns true on overflow. That needs two operands of the same sign, so the sign of
  // b alone tells which end was passed: the maximum plus 1 stays the maximum.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

void add(std::int64_t& total, const std::optional<std::int64_t>& count) {
  total = saturatingAdd(total, count.value_or(0));
}

// A post-weighted mean in the making: a sum of value × posts and the posts that weigh in.
struct WeightedMean {
  double sum = 0.0;
  std::int64_t weight = 0;

  // A missing value leaves the mean alone, but a non-finite one counts as 0 and still weighs. With
  // 100 over 3 posts, a missing value over 5 posts keeps the mean at 100, while NaN over 1 post
  // lowers it to 300 / 4 = 75.
  void add(const std::optional<double>& value, std::int64_t posts) {
    if (!value) return;
    weight = saturatingAdd(weight, posts);
    sum += (std::isfinite(*value) ? *value : 0.0) * static_cast<double>(posts);
  }
  double mean() const { return weight >= 1 ? sum / static_cast<double>(weight) : 0.0; }
};

// The rows' addresses ascending by date text, equal dates in input order.
std::vector<const VizDay*> byDate(const std::vector<VizDay>& days) {
  std::vector<const VizDay*> sorted;
  sorted.reserve(days.size());
  for (const VizDay& day : days) sorted.push_back(&day);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const VizDay* a, const VizDay* b) { return a->date < b->date; });
  return sorted;
}

}  // namespace

bool hasEnrichment(const std::vector<VizDay>& days) {
  return std::any_of(days.begin(), days.end(), [](const VizDay& day) {
    // Tests presence, not size: a count of 0 is enrichment too, whereas an empty hour list is not.
    return day.replyCount || day.quoteCount || day.repostCount || day.likeCount ||
           day.avgPostLength || day.absolutistRate ||
           (day.postsByHour && !day.postsByHour->empty());
  });
}

BlueskySummary summarize(const std::vector<VizDay>& days) {
  BlueskySummary summary;
  WeightedMean length;
  WeightedMean rate;
  for (const VizDay& day : days) {
    const std::int64_t posts = day.posts.value_or(0);
    summary.totalPosts = saturatingAdd(summary.totalPosts, posts);
    if (posts > 0) ++summary.days;
    add(summary.totalReplies, day.replyCount);
    add(summary.totalQuotes, day.quoteCount);
    add(summary.totalReposts, day.repostCount);
    add(summary.totalLikes, day.likeCount);
    add(summary.totalFollows, day.followCount);
    add(summary.totalMentions, day.mentionCount);
    add(summary.totalLinks, day.linkCount);
    add(summary.totalHashtags, day.hashtagCount);
    add(summary.totalLateNightPosts, day.lateNightPosts);
    // Keeps zero or negative post counts out of the weights.
    if (posts >= 1) {
      length.add(day.avgPostLength, posts);
      rate.add(day.absolutistRate, posts);
    }
  }
  if (summary.days >= 1) {
    summary.avgPostsPerDay =
        static_cast<double>(summary.totalPosts) / static_cast<double>(summary.days);
  }
  summary.avgPostLength = length.mean();
  // The rows hold a fraction, the summary a percentage: 0.02 becomes 2.
  summary.absolutismRatePct = rate.mean() * 100.0;
  return summary;
}

std::vector<HourBucket> postsByHour(const std::vector<VizDay>& days) {
  constexpr std::size_t kHours = 24;
  std::vector<HourBucket> buckets(kHours);
  for (std::size_t hour = 0; hour < kHours; ++hour) buckets[hour].hour = static_cast<int>(hour);
  for (const VizDay& day : days) {
    if (!day.postsByHour) continue;
    // A shorter list fills only the first hours, and entries past the 24th are ignored.
    const std::size_t hours = std::min(kHours, day.postsByHour->size());
    for (std::size_t hour = 0; hour < hours; ++hour) {
      buckets[hour].posts = saturatingAdd(buckets[hour].posts, (*day.postsByHour)[hour]);
    }
  }
  return buckets;
}

std::vector<InteractionDay> interactionMix(const std::vector<VizDay>& days) {
  std::vector<InteractionDay> mix;
  mix.reserve(days.size());
  // Rows sharing a date stay separate entries.
  for (const VizDay* day : byDate(days)) {
    mix.push_back({.date = day->date,
                   .replies = day->replyCount.value_or(0),
                   .quotes = day->quoteCount.value_or(0),
                   .reposts = day->repostCount.value_or(0)});
  }
  return mix;
}

std::vector<AbsolutismDay> absolutismTrend(const std::vector<VizDay>& days) {
  std::vector<AbsolutismDay> trend;
  for (const VizDay* day : byDate(days)) {
    // Unlike interactionMix, this leaves out a day without a value instead of showing it as 0.
    if (!day->absolutistRate) continue;
    const double rate = *day->absolutistRate;
    trend.push_back({.date = day->date, .absolutismPct = std::isfinite(rate) ? rate * 100.0 : 0.0});
  }
  return trend;
}

}  // namespace aldercore::BlueskyInsights
