#include "Aldercore/platform/SerialExecutor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace aldercore {
namespace {

TEST(SerialExecutorTest, RunsWorkInSubmissionOrderOneItemAtATime) {
  constexpr int kThreads = 6;
  constexpr int kItemsEach = 200;
  std::vector<std::pair<int, int>> ran;  // touched only by the executor's work
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  {
    SerialExecutor executor;
    std::vector<std::thread> submitters;
    std::vector<std::vector<std::future<int>>> results(kThreads);
    for (int t = 0; t < kThreads; ++t) {
      submitters.emplace_back([&, t] {
        for (int i = 0; i < kItemsEach; ++i) {
          results[t].push_back(executor.submit([&, t, i] {
            if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
            ran.emplace_back(t, i);
            running.fetch_sub(1);
            return t * kItemsEach + i;
          }));
        }
      });
    }
    for (auto& submitter : submitters) submitter.join();
    for (int t = 0; t < kThreads; ++t) {
      for (int i = 0; i < kItemsEach; ++i) ASSERT_EQ(results[t][i].get(), t * kItemsEach + i);
    }
  }
  EXPECT_EQ(overlaps.load(), 0);
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kThreads * kItemsEach));
  // Each thread's items ran in the order that thread submitted them.
  std::vector<int> next(kThreads, 0);
  for (const auto& [thread, item] : ran) {
    ASSERT_EQ(item, next[thread]) << "thread " << thread;
    ++next[thread];
  }
}

TEST(SerialExecutorTest, HandsTheWorksExceptionToTheFutureAndCarriesOn) {
  SerialExecutor executor;
  auto failing = executor.submit([]() -> int { throw std::runtime_error("disk on fire"); });
  auto following = executor.submit([] { return std::string("still running"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(following.get(), "still running");
}

TEST(SerialExecutorTest, DestructionFinishesTheWorkAlreadySubmitted) {
  std::vector<int> ran;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  {
    SerialExecutor executor;
    executor.submit([released] { released.wait(); });
    for (int i = 0; i < 5; ++i) executor.submit([&ran, i] { ran.push_back(i); });
    release.set_value();
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace aldercore
