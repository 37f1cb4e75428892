#include "WrenlowMac/gui/QtMainThreadExecutor.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace wrenlow {
namespace {

TEST(QtMainThreadExecutorTest, WorkFromAnyThreadRunsLaterOnTheGuiThreadInQueueOrder) {
  auto executor = std::make_shared<QtMainThreadExecutor>();
  constexpr int kThreads = 4;
  constexpr int kItemsPerThread = 50;
  std::map<int, std::vector<int>> ranByThread;  // touched on the GUI thread only
  std::atomic<int> offGuiThread = 0;
  int ran = 0;

  bool ranInline = false;
  executor->execute([&] { ++ran; });
  ranInline = ran != 0;

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kItemsPerThread; ++i) {
        executor->execute([&, t, i] {
          if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++offGuiThread;
          ranByThread[t].push_back(i);
          ++ran;
        });
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  EXPECT_FALSE(ranInline);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran == 1 + kThreads * kItemsPerThread; }));
  EXPECT_EQ(offGuiThread.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    std::vector<int> expected(kItemsPerThread);
    for (int i = 0; i < kItemsPerThread; ++i) expected[i] = i;
    EXPECT_EQ(ranByThread[t], expected);
  }
}

TEST(QtMainThreadExecutorTest, WorkStillQueuedWhenTheExecutorGoesIsDropped) {
  auto ran = std::make_shared<int>(0);
  {
    QtMainThreadExecutor executor;
    executor.execute([ran] { ++*ran; });
  }
  int marker = 0;
  QtMainThreadExecutor later;
  later.execute([&] { marker = 1; });
  // Once work queued after it has run, the dropped work would have run too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker == 1; }));
  EXPECT_EQ(*ran, 0);
}

TEST(QtMainThreadExecutorTest, ABackgroundThreadLettingGoLastDropsTheQueuedWorkSafely) {
  auto ran = std::make_shared<std::atomic<int>>(0);
  auto executor = std::make_shared<QtMainThreadExecutor>();
  std::thread background([owned = std::move(executor), ran]() mutable {
    owned->execute([ran] { ++*ran; });
    owned.reset();  // the last reference goes here, off the GUI thread
  });
  background.join();

  int marker = 0;
  QtMainThreadExecutor later;
  later.execute([&] { marker = 1; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return marker == 1; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ran->load(), 0);
}

}  // namespace
}  // namespace wrenlow
