#pragma once

#include "Aldercore/platform/KeyValueStore.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace aldercore {

// A key-value store in one SQLite database file. Every process that opens the same file
// shares its entries: a value written by one is read by the next read in any other, and
// it survives relaunches. The database runs in WAL mode, so readers never wait for a
// writer and writers wait their turn, up to the busy timeout. Safe from any thread.
//
// A write (or removal) that cannot be made within the busy timeout (another program holds
// the database's write lock, the disk is full) is kept: this object's reads see it at
// once, and it is made later, in call order, a later write of a key replacing an earlier
// one: on a thread of the store's own as soon as it can, at the next operation, and at the
// latest when the store is destroyed (at a normal exit, for the shared store), after
// waiting up to the busy timeout once more. Only a write still impossible then is lost,
// and one diagnostic line says so. No call waits longer than the busy timeout, plus the
// fraction of a second a retry may hold the connection.
class SQLiteKeyValueStore final : public KeyValueStore {
public:
  struct Options {
    // How long one call waits for another connection's write lock to go.
    std::chrono::milliseconds busyTimeout{5000};
    // Where the line about writes lost at destruction goes: standard error unless replaced.
    std::function<void(const std::string&)> printLine;
  };

  // Opens the store at `path`, creating the file with mode 0600 when it is missing (its
  // folder must exist). Nothing when the file cannot be opened as a store: an unwritable
  // folder or file, a file that is not a database, or a database of another layout. A
  // file that fails is left exactly as it was. A database that stays busy is no failure:
  // the store opens, and what cannot be set up yet is set up with the first write.
  static std::unique_ptr<SQLiteKeyValueStore> open(const std::filesystem::path& path);
  static std::unique_ptr<SQLiteKeyValueStore> open(const std::filesystem::path& path,
                                                   Options options);

  // Makes the writes still kept, or says in one line that they are lost.
  ~SQLiteKeyValueStore() override;
  SQLiteKeyValueStore(const SQLiteKeyValueStore&) = delete;
  SQLiteKeyValueStore& operator=(const SQLiteKeyValueStore&) = delete;

  std::optional<Value> value(std::string_view key) const override;
  void set(std::string_view key, const Value& value) override;
  void remove(std::string_view key) override;

  const std::filesystem::path& path() const { return m_path; }

private:
  struct Connection;
  // A write not made yet: a value, or nothing for a removal.
  using PendingWrite = std::pair<std::string, std::optional<Value>>;

  SQLiteKeyValueStore(std::filesystem::path path, Options options,
                      std::unique_ptr<Connection> connection);

  static int writeEntry(Connection& connection, std::string_view key, const Value* value);
  void write(std::string_view key, const Value* value);
  // Each with m_mutex held.
  void keep(std::string_view key, std::optional<Value> value);
  bool writePending(std::chrono::milliseconds wait) const;
  void retryLater() const;
  void retryUntilWritten() const;

  std::filesystem::path m_path;
  Options m_options;
  // One connection, one statement at a time: reads, writes and retries take turns.
  mutable std::mutex m_mutex;
  std::unique_ptr<Connection> m_connection;
  // In call order, at most one per key. Mutable because a read makes them first.
  mutable std::vector<PendingWrite> m_pending;
  mutable std::string m_lastFailure;
  // The retry thread runs only while writes are kept.
  mutable std::thread m_retrier;
  mutable bool m_retrying = false;
  mutable bool m_stopping = false;
  mutable std::condition_variable m_wake;
};

}  // namespace aldercore
