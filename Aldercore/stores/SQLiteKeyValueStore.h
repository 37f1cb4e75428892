#pragma once

#include "Aldercore/stores/KeyValueStore.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace aldercore {

// A key-value store in one SQLite database file. Every process that opens the same file
// shares its entries: a value written by one is read by the next read in any other, and
// it survives relaunches. The database runs in WAL mode with a busy timeout, so readers
// never wait for a writer and writers wait their turn. Safe from any thread.
class SQLiteKeyValueStore final : public KeyValueStore {
public:
  // Opens the store at `path`, creating the file with mode 0600 when it is missing (its
  // folder must exist). Nothing when the file cannot be opened as a store: an unwritable
  // folder or file, a file that is not a database, or a database of another layout. A
  // file that fails is left exactly as it was.
  static std::unique_ptr<SQLiteKeyValueStore> open(const std::filesystem::path& path);

  ~SQLiteKeyValueStore() override;
  SQLiteKeyValueStore(const SQLiteKeyValueStore&) = delete;
  SQLiteKeyValueStore& operator=(const SQLiteKeyValueStore&) = delete;

  std::optional<Value> value(std::string_view key) const override;
  void set(std::string_view key, const Value& value) override;
  void remove(std::string_view key) override;

  const std::filesystem::path& path() const { return m_path; }

private:
  struct Connection;

  SQLiteKeyValueStore(std::filesystem::path path, std::unique_ptr<Connection> connection);

  std::filesystem::path m_path;
  // One connection, one statement at a time: reads and writes of this object take turns.
  mutable std::mutex m_mutex;
  std::unique_ptr<Connection> m_connection;
};

}  // namespace aldercore
