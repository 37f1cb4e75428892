#pragma once

#include "Aldercore/foundations/DayKeyField.h"
#include "Aldercore/json/JSONFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aldercore {

// One day of the user's posting activity, keyed by its day key. Every count is
// optional: absent means the producer did not measure it, not zero. `postsByHour`
// holds posts per local hour, starting at hour 0.
struct VizDay {
  std::string date;
  std::optional<std::int64_t> posts{};
  std::optional<double> avgSentiment{};
  std::optional<double> sentimentStdev{};
  std::optional<std::int64_t> replyCount{};
  std::optional<std::int64_t> quoteCount{};
  std::optional<std::int64_t> repostCount{};
  std::optional<std::int64_t> likeCount{};
  std::optional<std::int64_t> followCount{};
  std::optional<std::int64_t> mentionCount{};
  std::optional<std::int64_t> linkCount{};
  std::optional<std::int64_t> hashtagCount{};
  std::optional<double> avgPostLength{};
  std::optional<double> absolutistRate{};  // a share from 0 to 1
  std::optional<std::int64_t> lateNightPosts{};
  std::optional<std::vector<std::int64_t>> postsByHour{};

  static constexpr std::string_view schemaName = "VizDay";
  static constexpr auto codingFields = fields(
      field("date", &VizDay::date, kDayKey), field("posts", &VizDay::posts),
      field("avg_sentiment", &VizDay::avgSentiment),
      field("sentiment_stdev", &VizDay::sentimentStdev), field("reply_count", &VizDay::replyCount),
      field("quote_count", &VizDay::quoteCount), field("repost_count", &VizDay::repostCount),
      field("like_count", &VizDay::likeCount), field("follow_count", &VizDay::followCount),
      field("mention_count", &VizDay::mentionCount), field("link_count", &VizDay::linkCount),
      field("hashtag_count", &VizDay::hashtagCount),
      field("avg_post_length", &VizDay::avgPostLength),
      field("absolutist_rate", &VizDay::absolutistRate),
      field("late_night_posts", &VizDay::lateNightPosts),
      field("posts_by_hour", &VizDay::postsByHour));

  bool operator==(const VizDay&) const = default;
};

}  // namespace aldercore
