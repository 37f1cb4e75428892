// Writes made while another connection holds the database's write lock past the busy
// timeout: kept, read back at once, and made later in call order, or lost with one line.

#include "Aldercore/platform/AppGroupDefaults.h"
#include "Aldercore/platform/SQLiteKeyValueStore.h"
#include "Aldercore/platform/tests/ChildProcess.h"
#include "Aldercore/platform/tests/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace aldercore {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::Pipe;
using testing::TemporaryFolder;

// Another connection to the database, holding its write lock from `take()` to `release()`.
class WriteLockHolder {
public:
  explicit WriteLockHolder(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &m_connection) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + path.string());
    }
  }
  ~WriteLockHolder() {
    release();
    sqlite3_close(m_connection);
  }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

  void take() { run("BEGIN EXCLUSIVE"); }
  void release() {
    if (!sqlite3_get_autocommit(m_connection)) run("COMMIT");
  }

private:
  void run(const char* sql) {
    if (sqlite3_exec(m_connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(m_connection));
    }
  }

  sqlite3* m_connection = nullptr;
};

// A store that gives up on the lock after a fifth of a second, with its lines kept.
class KeptWritesTest : public ::testing::Test {
protected:
  std::unique_ptr<SQLiteKeyValueStore> openStore() {
    return SQLiteKeyValueStore::open(
        path(), {.busyTimeout = 200ms, .printLine = [this](const std::string& line) {
                   const std::lock_guard lock(m_mutex);
                   m_printed.push_back(line);
                 }});
  }
  std::filesystem::path path() const { return m_folder / "defaults.sqlite"; }
  std::vector<std::string> printed() {
    const std::lock_guard lock(m_mutex);
    return m_printed;
  }

  // Whether `check` holds within three seconds, read through a connection of its own.
  bool becomesTrue(const std::function<bool(const KeyValueStore&)>& check) const {
    const auto reader = SQLiteKeyValueStore::open(path());
    const auto giveUp = std::chrono::steady_clock::now() + 3s;
    while (!check(*reader)) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

  TemporaryFolder m_folder;
  std::mutex m_mutex;
  std::vector<std::string> m_printed;
};

TEST_F(KeptWritesTest, AreReadBackAtOnceAndMadeInCallOrderWhenTheLockGoes) {
  const auto store = openStore();
  ASSERT_TRUE(store);
  store->set("removed during the lock", std::string("old"));
  store->set("replaced during the lock", std::string("old"));

  WriteLockHolder holder(path());
  holder.take();
  store->set("written", std::string("first"));
  store->set("replaced during the lock", Data{1});
  store->set("replaced during the lock", Data{2});
  store->remove("removed during the lock");
  store->set("written then removed", std::string("gone"));
  store->remove("written then removed");
  store->remove("removed then written");
  store->set("removed then written", Instant::fromSecondsSinceReferenceDate(7.0));

  // This process reads what it wrote, while the other programs still see the old values.
  const auto expectWritten = [](const KeyValueStore& reader) {
    return reader.string("written") == "first" &&
           reader.data("replaced during the lock") == Data{2} &&
           !reader.value("removed during the lock") && !reader.value("written then removed") &&
           reader.date("removed then written") == Instant::fromSecondsSinceReferenceDate(7.0);
  };
  EXPECT_TRUE(expectWritten(*store));
  const auto other = SQLiteKeyValueStore::open(path());
  EXPECT_EQ(other->string("replaced during the lock"), "old");
  EXPECT_EQ(other->value("written"), std::nullopt);

  // Once the lock goes, the writes land without another call.
  holder.release();
  EXPECT_TRUE(becomesTrue(expectWritten));
  EXPECT_TRUE(printed().empty());
}

TEST_F(KeptWritesTest, AreMadeByTheStoresDestructionWhenTheLockGoesWhileItWaits) {
  auto store = openStore();
  ASSERT_TRUE(store);
  WriteLockHolder holder(path());
  holder.take();
  store->set("snapshot", std::string("kept"));
  // The destruction waits up to the busy timeout; the lock goes half-way through.
  std::thread releaser([&] {
    std::this_thread::sleep_for(100ms);
    holder.release();
  });
  store.reset();
  releaser.join();
  EXPECT_EQ(SQLiteKeyValueStore::open(path())->string("snapshot"), "kept");
  EXPECT_TRUE(printed().empty());
}

TEST_F(KeptWritesTest, StillImpossibleAtDestructionAreLostWithOneLine) {
  auto store = openStore();
  ASSERT_TRUE(store);
  WriteLockHolder holder(path());
  holder.take();
  store->set("first", std::string("1"));
  store->set("second", std::string("2"));
  store.reset();
  holder.release();

  const auto reopened = SQLiteKeyValueStore::open(path());
  EXPECT_EQ(reopened->value("first"), std::nullopt);
  EXPECT_EQ(reopened->value("second"), std::nullopt);
  EXPECT_EQ(printed(),
            std::vector<std::string>{"[SQLiteKeyValueStore] 2 writes to " + path().string() +
                                     " could not be made and are lost: database is "
                                     "locked"});
}

// A new database that another program holds locked: the store opens all the same, and
// makes its table with its first write once the lock goes.
TEST_F(KeptWritesTest, ADatabaseLockedAtOpeningStillOpensAndTakesItsWritesLater) {
  {
    // An empty database in WAL mode, as another program of the group might just have made.
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &connection), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(connection, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(connection);
  }
  WriteLockHolder holder(path());
  holder.take();
  const auto store = openStore();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->value("state"), std::nullopt);
  store->set("state", std::string("Euthymia"));
  EXPECT_EQ(store->string("state"), "Euthymia");

  holder.release();
  EXPECT_TRUE(becomesTrue(
      [](const KeyValueStore& reader) { return reader.string("state") == "Euthymia"; }));
}

// Two programs of the group while a third holds the suite's write lock for 7 seconds,
// longer than the 5-second busy timeout: one writing when the lock is taken, one started
// during it. Neither loses a write, neither falls back to its own store, and no call
// waits longer than the busy timeout plus 1.5 s.
TEST(KeptWritesProcessTest, AWriterAndAProgramStartedDuringASevenSecondLockLoseNothing) {
  TemporaryFolder folder;
  const StoreLocations locations{.home = folder / "home",
                                 .xdgDataHome = std::nullopt,
                                 .executableName = "solvane-tests",
                                 .layout = StoreLocations::Layout::xdgDataHome};
  constexpr const char* kGroup = "group.org.solvane.tests";
  const auto suite = folder / "home/.local/share/group.org.solvane.tests/defaults.sqlite";
  AppGroupDefaults::open(kGroup, locations)->set("before", std::string("written before"));

  // Fails the child when one call takes longer than it may.
  const auto timed = [](const char* what, const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    if (std::chrono::steady_clock::now() - start > 6500ms) {
      std::fprintf(stderr, "%s waited too long\n", what);
      std::exit(4);
    }
  };

  Pipe locked;
  Pipe unlocked;
  ChildProcess holder([&]() -> int {
    WriteLockHolder lock(suite);
    lock.take();
    locked.send();
    locked.send();
    std::this_thread::sleep_for(7s);
    lock.release();
    unlocked.send();
    return 0;
  });
  ASSERT_TRUE(locked.receive());

  Pipe written;
  Pipe finish;
  ChildProcess writer([&]() -> int {
    const auto store = SQLiteKeyValueStore::open(suite);
    if (!store) return 2;
    // The first write waits out the busy timeout; the others join it at once.
    timed("the first write", [&] { store->set("writer.state", std::string("Hypomania")); });
    for (int i = 0; i < 5; ++i) {
      timed("a later write", [&] { store->set("writer.count", std::to_string(i)); });
    }
    timed("a removal", [&] { store->remove("before"); });
    if (store->string("writer.state") != "Hypomania" || store->string("writer.count") != "4" ||
        store->value("before")) {
      return 3;
    }
    written.send();
    // Idle until the test has seen the writes land without another call.
    finish.receive();
    return 0;
  });

  ChildProcess started([&]() -> int {
    locked.receive();
    std::shared_ptr<KeyValueStore> store;
    timed("opening", [&] { store = AppGroupDefaults::open(kGroup, locations); });
    // The suite, not a store of its own: the entry written before the lock is there.
    if (store->string("before") != "written before") return 2;
    timed("a write during the lock", [&] { store->set("started.during", std::string("yes")); });
    unlocked.receive();
    store->set("started.after", std::string("yes"));
    return 0;
  });

  ASSERT_TRUE(written.receive());
  EXPECT_EQ(started.wait(), 0);
  EXPECT_EQ(holder.wait(), 0);
  const auto reader = SQLiteKeyValueStore::open(suite);
  ASSERT_TRUE(reader);
  const auto giveUp = std::chrono::steady_clock::now() + 3s;
  while (reader->string("writer.count") != "4" && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(reader->string("writer.state"), "Hypomania");
  EXPECT_EQ(reader->string("writer.count"), "4");
  EXPECT_EQ(reader->value("before"), std::nullopt);
  EXPECT_EQ(reader->string("started.during"), "yes");
  EXPECT_EQ(reader->string("started.after"), "yes");
  EXPECT_FALSE(std::filesystem::exists(folder / "home/.local/share/solvane-tests"));
  finish.send();
  EXPECT_EQ(writer.wait(), 0);
}

}  // namespace
}  // namespace aldercore
