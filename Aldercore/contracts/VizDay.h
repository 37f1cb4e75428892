#pragma once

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

  bool operator==(const VizDay&) const = default;
};

}  // namespace aldercore
