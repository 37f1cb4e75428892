#include "Aldercore/text/BlueskyInsights.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace aldercore {
namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Hours = std::vector<std::int64_t>;

VizDay dated(std::string date) {
  VizDay day;
  day.date = std::move(date);
  return day;
}

VizDay withPosts(std::optional<std::int64_t> posts) {
  VizDay day = dated("2024-03-01");
  day.posts = posts;
  return day;
}

TEST(BlueskyInsightsTest, AnEmptyListGivesZerosAnd24EmptyHours) {
  const std::vector<VizDay> none;
  EXPECT_FALSE(BlueskyInsights::hasEnrichment(none));
  EXPECT_EQ(BlueskyInsights::summarize(none), BlueskySummary{});
  const auto hours = BlueskyInsights::postsByHour(none);
  ASSERT_EQ(hours.size(), 24u);
  for (int hour = 0; hour < 24; ++hour) {
    EXPECT_EQ(hours[hour], (HourBucket{.hour = hour, .posts = 0}));
  }
  EXPECT_TRUE(BlueskyInsights::interactionMix(none).empty());
  EXPECT_TRUE(BlueskyInsights::absolutismTrend(none).empty());
}

TEST(BlueskyInsightsTest, EnrichmentCountsOnlyTheInteractionAndTextFields) {
  struct Row {
    const char* name;
    void (*set)(VizDay&);
    bool expected;
  };
  const Row rows[] = {
      {"a bare day is not enriched", [](VizDay&) {}, false},
      {"a reply count is", [](VizDay& d) { d.replyCount = 0; }, true},
      {"a quote count is", [](VizDay& d) { d.quoteCount = 2; }, true},
      {"a repost count is", [](VizDay& d) { d.repostCount = 1; }, true},
      {"a like count is", [](VizDay& d) { d.likeCount = 9; }, true},
      {"an average post length is", [](VizDay& d) { d.avgPostLength = 80; }, true},
      {"an absolutist rate is", [](VizDay& d) { d.absolutistRate = 0.0; }, true},
      {"a per-hour list with entries is",
       [](VizDay& d) {
         d.postsByHour = Hours{0, 1};
       },
       true},
      {"an empty per-hour list is not", [](VizDay& d) { d.postsByHour = Hours{}; }, false},
      {"a follow count alone is not", [](VizDay& d) { d.followCount = 5; }, false},
      {"mentions, links, hashtags and late-night posts are not",
       [](VizDay& d) {
         d.mentionCount = 1;
         d.linkCount = 1;
         d.hashtagCount = 1;
         d.lateNightPosts = 1;
       },
       false},
      {"posts and sentiment are not",
       [](VizDay& d) {
         d.posts = 4;
         d.avgSentiment = 0.3;
         d.sentimentStdev = 0.1;
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    VizDay day = dated("2024-03-01");
    row.set(day);
    EXPECT_EQ(BlueskyInsights::hasEnrichment({dated("2024-02-29"), day}), row.expected);
  }
}

TEST(BlueskyInsightsTest, SummaryCountsActiveDaysAndAveragesOverThem) {
  const auto summary = BlueskyInsights::summarize(
      {withPosts(4), withPosts(0), withPosts(6), withPosts(std::nullopt)});
  EXPECT_EQ(summary.days, 2);
  EXPECT_EQ(summary.totalPosts, 10);
  EXPECT_DOUBLE_EQ(summary.avgPostsPerDay, 5.0);
}

TEST(BlueskyInsightsTest, OnlyDaysWithPostsWeighTheAverages) {
  VizDay ten = withPosts(10);
  ten.avgPostLength = 100;
  VizDay zero = withPosts(0);
  zero.avgPostLength = 500;
  VizDay absent = withPosts(std::nullopt);
  absent.avgPostLength = 300;
  EXPECT_DOUBLE_EQ(BlueskyInsights::summarize({ten, zero, absent}).avgPostLength, 100.0);

  VizDay three = withPosts(3);
  three.absolutistRate = 0.1;
  VizDay one = withPosts(1);
  one.absolutistRate = 0.5;
  // (3 × 0.1 + 1 × 0.5) / 4 = 0.2, not the unweighted 0.3.
  EXPECT_DOUBLE_EQ(BlueskyInsights::summarize({three, one}).absolutismRatePct, 20.0);
}

TEST(BlueskyInsightsTest, ANonFiniteAverageAddsItsWeightButNoValue) {
  VizDay broken = withPosts(2);
  broken.avgPostLength = kNaN;
  broken.absolutistRate = kInfinity;
  VizDay sound = withPosts(2);
  sound.avgPostLength = 90;
  sound.absolutistRate = 0.5;
  const auto summary = BlueskyInsights::summarize({broken, sound});
  EXPECT_DOUBLE_EQ(summary.avgPostLength, 45.0);
  EXPECT_DOUBLE_EQ(summary.absolutismRatePct, 25.0);
}

TEST(BlueskyInsightsTest, TotalsRunOverEveryRowWhateverItsPosts) {
  VizDay quiet = withPosts(std::nullopt);
  quiet.replyCount = 3;
  quiet.lateNightPosts = 2;
  VizDay busy = withPosts(5);
  busy.replyCount = 4;
  busy.quoteCount = 1;
  busy.repostCount = 2;
  busy.likeCount = 30;
  busy.followCount = 6;
  busy.mentionCount = 7;
  busy.linkCount = 8;
  busy.hashtagCount = 9;
  const auto summary = BlueskyInsights::summarize({quiet, busy});
  EXPECT_EQ(summary, (BlueskySummary{.days = 1,
                                     .totalPosts = 5,
                                     .avgPostsPerDay = 5.0,
                                     .totalReplies = 7,
                                     .totalQuotes = 1,
                                     .totalReposts = 2,
                                     .totalLikes = 30,
                                     .totalFollows = 6,
                                     .totalMentions = 7,
                                     .totalLinks = 8,
                                     .totalHashtags = 9,
                                     .totalLateNightPosts = 2}));
}

TEST(BlueskyInsightsTest, TotalsStopAtTheEndsOfThe64BitRange) {
  VizDay huge = withPosts(kMax);
  huge.likeCount = kMax;
  huge.postsByHour = Hours{kMax};
  VizDay more = withPosts(1);
  more.likeCount = 1;
  more.postsByHour = Hours{1};
  VizDay low = dated("2024-03-02");
  low.replyCount = kMin;
  VizDay lower = dated("2024-03-03");
  lower.replyCount = -1;

  const auto summary = BlueskyInsights::summarize({huge, more, low, lower});
  EXPECT_EQ(summary.totalPosts, kMax);
  EXPECT_EQ(summary.totalLikes, kMax);
  EXPECT_EQ(summary.totalReplies, kMin);
  EXPECT_EQ(summary.days, 2);
  EXPECT_EQ(BlueskyInsights::postsByHour({huge, more})[0].posts, kMax);

  // Once held at an end, a later sum of the other sign moves away from it again.
  VizDay back = withPosts(-5);
  EXPECT_EQ(BlueskyInsights::summarize({huge, more, back}).totalPosts, kMax - 5);
}

TEST(BlueskyInsightsTest, PostsByHourTakesAtMostTheFirst24Entries) {
  VizDay thirty = dated("2024-03-01");
  thirty.postsByHour = Hours(30);
  std::iota(thirty.postsByHour->begin(), thirty.postsByHour->end(), 1);  // 1, 2, ... 30
  VizDay five = dated("2024-03-02");
  five.postsByHour = Hours{10, 10, 10, 10, 10};
  const auto hours = BlueskyInsights::postsByHour({thirty, five, dated("2024-03-03")});
  ASSERT_EQ(hours.size(), 24u);
  for (int hour = 0; hour < 24; ++hour) {
    SCOPED_TRACE(hour);
    EXPECT_EQ(hours[hour].hour, hour);
    EXPECT_EQ(hours[hour].posts, hour + 1 + (hour < 5 ? 10 : 0));
  }
}

TEST(BlueskyInsightsTest, InteractionMixSortsByDateAndKeepsEqualDatesInOrder) {
  VizDay later = dated("2024-03-02");
  later.replyCount = 1;
  VizDay first = dated("2024-03-01");
  first.quoteCount = 2;
  VizDay second = dated("2024-03-01");
  second.repostCount = 3;
  EXPECT_EQ(BlueskyInsights::interactionMix({later, first, second}),
            (std::vector<InteractionDay>{
                {.date = "2024-03-01", .replies = 0, .quotes = 2, .reposts = 0},
                {.date = "2024-03-01", .replies = 0, .quotes = 0, .reposts = 3},
                {.date = "2024-03-02", .replies = 1, .quotes = 0, .reposts = 0},
            }));
}

TEST(BlueskyInsightsTest, AbsolutismTrendKeepsRatedDaysInPercent) {
  VizDay late = dated("2024-03-03");
  late.absolutistRate = 0.25;
  VizDay unrated = dated("2024-03-01");
  unrated.posts = 4;
  VizDay broken = dated("2024-03-02");
  broken.absolutistRate = kNaN;
  VizDay early = dated("2024-03-02");
  early.absolutistRate = 0.125;
  EXPECT_EQ(BlueskyInsights::absolutismTrend({late, unrated, broken, early}),
            (std::vector<AbsolutismDay>{
                {.date = "2024-03-02", .absolutismPct = 0.0},
                {.date = "2024-03-02", .absolutismPct = 12.5},
                {.date = "2024-03-03", .absolutismPct = 25.0},
            }));
}

}  // namespace
}  // namespace aldercore
