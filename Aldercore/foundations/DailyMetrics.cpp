#include "Aldercore/foundations/DailyMetrics.h"

namespace aldercore {

void DailyMetrics::encode(KeyedEncodingContainer& container) const {
  container.encode("date", date);
  container.encode("sleep_hours", sleep_hours);
  container.encode("posts", posts);
  container.encode("sentiment", sentiment);
  container.encode("steps", steps);
  container.encodeIfPresent("sentiment_stdev", sentiment_stdev);
  switch (avg_hrv.kind()) {
    case HrvInput::Kind::measured:
      container.encode("avg_hrv", *avg_hrv.measuredValue());
      break;
    case HrvInput::Kind::missing:
      container.encodeNull("avg_hrv");
      break;
    case HrvInput::Kind::notProvided:
      break;
  }
}

DailyMetrics DailyMetrics::decode(const KeyedDecodingContainer& container) {
  DailyMetrics metrics;
  metrics.date = container.decode<std::string>("date");
  metrics.sleep_hours = container.decode<double>("sleep_hours");
  metrics.posts = container.decode<std::int64_t>("posts");
  metrics.sentiment = container.decode<double>("sentiment");
  metrics.steps = container.decode<std::int64_t>("steps");
  metrics.sentiment_stdev = container.decodeIfPresent<double>("sentiment_stdev");
  if (!container.contains("avg_hrv")) {
    metrics.avg_hrv = HrvInput::notProvided();
  } else if (container.isNull("avg_hrv")) {
    metrics.avg_hrv = HrvInput::missing();
  } else {
    metrics.avg_hrv = HrvInput::measured(container.decode<double>("avg_hrv"));
  }
  return metrics;
}

}  // namespace aldercore
