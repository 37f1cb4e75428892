#include "Aldercore/platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace aldercore {
namespace {

TEST(NotificationCenterTest, DeliversByNameAndObject) {
  const int store = 0;
  const int otherStore = 0;
  struct Row {
    const char* name;
    std::optional<std::string> observedName;
    const void* observedObject;
    int expected;
  };
  const Row rows[] = {
      {"the name from that object", "Store.didChange", &store, 1},
      {"the name from any object", "Store.didChange", nullptr, 2},
      {"any name from that object", std::nullopt, &store, 2},
      {"everything", std::nullopt, nullptr, 3},
      {"a name nobody posts", "Store.didClear", nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    NotificationCenter center;
    int received = 0;
    const auto observation =
        center.addObserver(row.observedName, row.observedObject,
                           [&](const NotificationCenter::Notification&) { ++received; });
    center.post("Store.didChange", &store);
    center.post("Store.didChange", &otherStore);
    center.post("Other.didChange", &store);
    EXPECT_EQ(received, row.expected);
  }
}

TEST(NotificationCenterTest, DeliversOnThePostingThreadBeforePostReturns) {
  NotificationCenter center;
  const int store = 0;
  std::vector<NotificationCenter::Notification> received;
  std::thread::id deliveredOn;
  const auto observation =
      center.addObserver("Store.didChange", &store, [&](const auto& notification) {
        received.push_back(notification);
        deliveredOn = std::this_thread::get_id();
      });
  std::thread::id postedOn;
  std::thread poster([&] {
    postedOn = std::this_thread::get_id();
    center.post("Store.didChange", &store);
    EXPECT_EQ(received.size(), 1u);
  });
  poster.join();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].name, "Store.didChange");
  EXPECT_EQ(received[0].object, &store);
  EXPECT_EQ(deliveredOn, postedOn);
}

TEST(NotificationCenterTest, AnEndedObservationReceivesNothingMore) {
  NotificationCenter center;
  int first = 0;
  int second = 0;
  auto kept = center.addObserver("n", nullptr, [&](const auto&) { ++first; });
  NotificationCenter::Observation selfEnding;
  selfEnding = center.addObserver("n", nullptr, [&](const auto&) {
    ++second;
    selfEnding.cancel();
  });
  center.post("n", nullptr);
  center.post("n", nullptr);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);

  {
    const auto scoped = center.addObserver("n", nullptr, [&](const auto&) { ++second; });
  }
  kept.cancel();
  center.post("n", nullptr);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(NotificationCenterTest, AnObservationMayOutliveItsCenter) {
  int received = 0;
  NotificationCenter::Observation observation;
  {
    NotificationCenter center;
    observation = center.addObserver("n", nullptr, [&](const auto&) { ++received; });
    center.post("n", nullptr);
  }
  observation.cancel();
  EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace aldercore
