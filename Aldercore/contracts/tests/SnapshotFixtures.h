/*
 * Holds one snapshot twice, as JSON text and as a nested record, so that a test can decode the
 * text and compare it with the record, or encode the record and compare it with the text. The two
 * have to be edited together, since a value changed in one alone breaks that match. Both are
 * inline, which lets several test sources include them in one program.
 */
#pragma once

// Documents shared by the snapshot tests: one with every tier and every key, in the
// order the library writes them, and the record it stands for.

#include "Aldercore/contracts/DashboardSnapshot.h"

namespace aldercore::fixtures {

// The pieces join into one line without spaces, and key order and number format count when the
// text is compared. Whole-valued doubles carry a fraction, as in 40.0 and 14.0, while integers
// such as 8012 don't. The fractions, such as 0.0625, are exact in binary, so no rounding disturbs
// the comparison. The second day of each list leaves out most keys, which covers absent values as
// well.
inline constexpr const char* kFullSnapshot =
    R"({"essential":{"viz":{"summary":{"total_posts":12,"total_days":2,"avg_sentiment":0.25},)"
    R"("daily":[{"date":"2025-01-01","posts":5,"avg_sentiment":0.5,"sentiment_stdev":0.125,)"
    R"("reply_count":3,"quote_count":1,"repost_count":2,"like_count":40,"follow_count":1,)"
    R"("mention_count":4,"link_count":2,"hashtag_count":6,"avg_post_length":92.5,)"
    R"("absolutist_rate":0.0625,"late_night_posts":1,"posts_by_hour":[1,0,0,0,0,0,0,0,2,0,2]},)"
    R"({"date":"2025-01-02","posts":7}]},)"
    R"("communication":{"daily_sentiment":{"2025-01-01":0.5,"2025-01-02":-0.25},)"
    R"("daily_absolutist":{"2025-01-01":0.0625}}},)"
    R"("health":{"health":[{"date":"2025-01-01","steps":8012,"sleep_hours":7.25,"avg_hrv":40.0,)"
    R"("hrv_avg":55.0,"avg_heart_rate":61.5,"heart_rate_avg":63.0,"spo2_avg":97.5,)"
    R"("source":"apple_health"},{"date":"2025-01-02","hrv_avg":48.0}],)"
    R"("onDeviceAggregates":[{"date":"2025-01-01","dataType":"photo_count_daily","value":14.0,)"
    R"("unit":"count","sourceType":"photo_activity","sourceInstanceKey":"iphone-7F3A",)"
    R"("capturedAt":"2025-01-01T23:30:00Z","displayName":"Photos taken",)"
    R"("lastSuccessfulAt":"2025-01-01T23:45:00Z","freshnessDeadline":"2025-01-03T00:00:00.500Z",)"
    R"("stale":false,"classifierStatus":"included"}]},)"
    R"("optional":{"correlation":{"summary":{"total_overlapping_days":2,"high_risk_days":0,)"
    R"("correlations":{"posts_vs_sleep":-0.5,"sentiment_vs_sleep":0.25,"steps_vs_posts":0.125,)"
    R"("steps_vs_sentiment":-0.0625}}}}})";

// Builds a new record for each call, so a test may alter its result without affecting others.
// Designated initializers have to follow the order in which the members are declared.
inline DashboardSnapshot fullSnapshot() {
  // The figures agree with one another: the hourly counts 1, 2 and 2 add up to the 5 posts, and
  // these with the 7 of the second day give the summary's 12.
  const VizDay first{.date = "2025-01-01",
                     .posts = 5,
                     .avgSentiment = 0.5,
                     .sentimentStdev = 0.125,
                     .replyCount = 3,
                     .quoteCount = 1,
                     .repostCount = 2,
                     .likeCount = 40,
                     .followCount = 1,
                     .mentionCount = 4,
                     .linkCount = 2,
                     .hashtagCount = 6,
                     .avgPostLength = 92.5,
                     .absolutistRate = 0.0625,
                     .lateNightPosts = 1,
                     .postsByHour = std::vector<std::int64_t>{1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2}};
  // The members not named here keep their defaults and stand for the keys missing from the second
  // day of the text.
  const VizDay second{.date = "2025-01-02", .posts = 7};
  // avgHrv and hrvAvg are separate members with separate keys, and so are the two heart rates.
  // Their values differ (40.0 and 55.0, 61.5 and 63.0), so a mix-up between the two spellings
  // shows.
  const HealthDay firstHealth{.date = "2025-01-01",
                              .steps = 8012,
                              .sleepHours = 7.25,
                              .avgHrv = 40.0,
                              .hrvAvg = 55.0,
                              .avgHeartRate = 61.5,
                              .heartRateAvg = 63.0,
                              .spo2Avg = 97.5,
                              .source = "apple_health"};
  // Sets hrvAvg without avgHrv, so a reader of this day finds one of the two spellings alone.
  const HealthDay secondHealth{.date = "2025-01-02", .hrvAvg = 48.0};
  // The times are given exactly as in the JSON, including the .500 of the deadline, and stale is a
  // present false, not an absent value.
  const OnDeviceAggregate photos{.date = "2025-01-01",
                                 .dataType = "photo_count_daily",
                                 .value = 14.0,
                                 .unit = "count",
                                 .sourceType = "photo_activity",
                                 .sourceInstanceKey = "iphone-7F3A",
                                 .capturedAt = "2025-01-01T23:30:00Z",
                                 .displayName = "Photos taken",
                                 .lastSuccessfulAt = "2025-01-01T23:45:00Z",
                                 .freshnessDeadline = "2025-01-03T00:00:00.500Z",
                                 .stale = false,
                                 .classifierStatus = "included"};
  // Some members are named differently from their keys: dailyRaw stands for "daily" and
  // onDeviceAggregatesRaw for "onDeviceAggregates". The maps sort by date, which is the order of
  // the days in the text. The four coefficients all differ, so two swapped ones would be noticed.
  return {
      .essential =
          EssentialTier{
              .viz = VizTier{.summary =
                                 VizSummary{.totalPosts = 12, .totalDays = 2, .avgSentiment = 0.25},
                             .dailyRaw = LossyArray<VizDay>({first, second})},
              .communication =
                  CommunicationTier{
                      .dailySentiment =
                          std::map<std::string, double>{{"2025-01-01", 0.5}, {"2025-01-02", -0.25}},
                      .dailyAbsolutist = std::map<std::string, double>{{"2025-01-01", 0.0625}}}},
      .health = HealthTier{.health = LossyArray<HealthDay>({firstHealth, secondHealth}),
                           .onDeviceAggregatesRaw = LossyArray<OnDeviceAggregate>({photos})},
      .optional =
          OptionalTier{.correlation = CorrelationTier{
                           .summary = CorrelationSummary{.totalOverlappingDays = 2,
                                                         .highRiskDays = 0,
                                                         .correlations = CorrelationCoefficients{
                                                             .postsVsSleep = -0.5,
                                                             .sentimentVsSleep = 0.25,
                                                             .stepsVsPosts = 0.125,
                                                             .stepsVsSentiment = -0.0625}}}}};
}

}  // namespace aldercore::fixtures
