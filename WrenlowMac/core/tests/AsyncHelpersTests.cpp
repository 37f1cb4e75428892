/*
 * Exercises observables, futures and background tasks through their public calls. Observers and
 * continuations append to a vector, so comparing it checks the order and number of calls as well
 * as their values. The scheduling test is built only on Linux, where a thread's nice value can be
 * read by its kernel id.
 */
#include "WrenlowMac/core/BackgroundTask.h"
#include "WrenlowMac/core/Future.h"
#include "WrenlowMac/core/ManualExecutor.h"
#include "WrenlowMac/core/Observable.h"

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace wrenlow {
namespace {

TEST(Observable, TellsObserversOnlyAboutRealChanges) {
  Observable<std::string> name("Ada");
  std::vector<std::string> seen;
  auto first = name.subscribe([&](const std::string& value) { seen.push_back("1:" + value); });
  auto second = name.subscribe([&](const std::string& value) { seen.push_back("2:" + value); });
  // An equal value returns false and leaves no entry in `seen`.
  EXPECT_FALSE(name.set("Ada"));
  EXPECT_TRUE(name.set("Grace"));
  second.cancel();
  EXPECT_TRUE(name.set("Hedy"));
  EXPECT_EQ(seen, (std::vector<std::string>{"1:Grace", "2:Grace", "1:Hedy"}));
}

TEST(Observable, SurvivesObserversThatUnsubscribeOthersOrOutliveIt) {
  auto counter = std::make_unique<Observable<int>>(0);
  std::vector<std::string> seen;
  // Declared before the first observer so its lambda can capture it, and filled after it so that
  // its observer has the later turn.
  Subscription later;
  auto first = counter->subscribe([&](const int& value) {
    seen.push_back("first " + std::to_string(value));
    later.cancel();  // the observer that would come next is gone before its turn
  });
  later = counter->subscribe([&](const int&) { seen.push_back("later"); });
  // `set` lists both ids before calling anyone. The first observer erases the second id, so the
  // lookup for it finds nothing and the loop skips it.
  counter->set(1);
  EXPECT_EQ(seen, std::vector<std::string>{"first 1"});
  // The subscription holds only a weak reference to the observer map, which is destroyed here, so
  // the cancel below finds no map to erase from.
  counter.reset();
  first.cancel();  // the observable is gone: nothing to unregister from, and no crash
}

TEST(Future, RunsContinuationsOnTheirExecutorOnlyWhenItIsDrained) {
  auto executor = std::make_shared<ManualExecutor>();
  Promise<int> promise;
  std::vector<int> seen;
  promise.future().then(executor, [&](Future<int> result) { seen.push_back(result.get()); });
  EXPECT_TRUE(promise.setValue(7));
  EXPECT_FALSE(promise.setValue(8)) << "a settled result stays as it is";
  // The promise is already settled, yet the continuation waits for the executor to be drained.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(executor->runPending(), 1);
  // Attaching after settlement takes the same route: one more pending job, which sees the kept 7
  // and appends 14.
  promise.future().then(executor, [&](Future<int> result) { seen.push_back(result.get() * 2); });
  EXPECT_EQ(executor->runPending(), 1);
  EXPECT_EQ(seen, (std::vector<int>{7, 14}));
}

TEST(BackgroundTask, DeliversTheWorksResultOrItsExceptionFromAnotherThread) {
  const auto caller = std::this_thread::get_id();
  for (const TaskPriority priority : {TaskPriority::utility, TaskPriority::userInitiated}) {
    const Future<std::thread::id> thread =
        BackgroundTask::run<std::thread::id>(priority, [] { return std::this_thread::get_id(); });
    // `get` waits for the worker's id. The caller is still running, so its own id cannot have been
    // reused for the worker.
    EXPECT_NE(thread.get(), caller);
  }
  const Future<int> failing = BackgroundTask::run<int>(
      TaskPriority::userInitiated, []() -> int { throw std::runtime_error("no rows today"); });
  EXPECT_THROW(failing.get(), std::runtime_error);
}

#if defined(__linux__)
int niceValueOfThisThread() {
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(BackgroundTask, RunsUtilityWorkAtALowerSchedulingPriorityThanUserInitiatedWork) {
  const int starter = niceValueOfThisThread();
  // 19 is the highest nice value on Linux, so from there utility work could not rank any lower and
  // the comparison below could not hold.
  if (starter >= 19) GTEST_SKIP() << "the starter already runs at the lowest priority";
  const auto niceValueAt = [](TaskPriority priority) {
    return BackgroundTask::run<int>(priority, [] { return niceValueOfThisThread(); }).get();
  };
  // Only the order is promised: utility work runs at a lower priority (a higher nice
  // value) than user-initiated work, which keeps the starter's.
  EXPECT_EQ(niceValueAt(TaskPriority::userInitiated), starter);
  // Checks the order and not a difference of 10, because the cap shortens the step: a starter at
  // 15 gives 19, not 25.
  EXPECT_GT(niceValueAt(TaskPriority::utility), starter);
  EXPECT_EQ(niceValueOfThisThread(), starter) << "the starter keeps its own priority";
}
#endif

}  // namespace
}  // namespace wrenlow
