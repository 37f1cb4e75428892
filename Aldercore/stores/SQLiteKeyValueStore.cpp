#include "Aldercore/stores/SQLiteKeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace aldercore {
namespace {

// Long enough for another process's write of a large value to finish; a write still
// waiting after that is dropped, as the store promises never to fail.
constexpr int kBusyTimeoutMilliseconds = 5000;
constexpr int kRetryMilliseconds = 5;

// Each entry keeps its type by name, so a value reads back exactly as it was written:
// bytes as a blob, text as text, a date as seconds since 2001-01-01 00:00:00 UTC.
constexpr const char* kKindData = "data";
constexpr const char* kKindText = "text";
constexpr const char* kKindDate = "date";

// The `value` column has no declared type, so SQLite stores each value as it was bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value)";
constexpr const char* kSelect = "SELECT kind, value FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM entries WHERE key = ?1";

struct ConnectionCloser {
  void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Handle = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Statement prepare(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return Statement(statement);
}

// Runs one statement to its end; true when it succeeded.
bool execute(sqlite3* connection, const char* sql) {
  const Statement statement = prepare(connection, sql);
  if (!statement) return false;
  int step = SQLITE_ROW;
  while (step == SQLITE_ROW) step = sqlite3_step(statement.get());
  return step == SQLITE_DONE;
}

bool isBusy(int result) {
  const int primary = result & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Whether the database has a table of that name; nothing when the file cannot be read
// as a database.
std::optional<bool> hasTable(sqlite3* connection, const char* name) {
  const Statement statement =
      prepare(connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  if (!statement) return std::nullopt;
  sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
  const int step = sqlite3_step(statement.get());
  if (step == SQLITE_ROW) return true;
  if (step == SQLITE_DONE) return false;
  return std::nullopt;
}

// Switching to WAL needs the database to itself for a moment, and SQLite does not wait
// for that on its own: two processes opening a new store at once would otherwise see one
// of them fail. So it is retried for as long as the busy timeout. A file system without
// WAL keeps the mode it has, and the store still works, each write waiting its turn.
bool useWAL(sqlite3* connection) {
  const auto giveUp =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMilliseconds);
  while (true) {
    const Statement statement = prepare(connection, "PRAGMA journal_mode = WAL");
    if (!statement) return false;
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW) return true;
    if (!isBusy(step) || std::chrono::steady_clock::now() >= giveUp) return false;
    sqlite3_sleep(kRetryMilliseconds);
  }
}

// Resets a cached statement when the operation using it ends, however it ends.
class StatementUse {
public:
  explicit StatementUse(sqlite3_stmt* statement) : m_statement(statement) {}
  ~StatementUse() {
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

private:
  sqlite3_stmt* m_statement;
};

void bindKey(sqlite3_stmt* statement, std::string_view key) {
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Creates the file with mode 0600 before SQLite sees it: SQLite gives its WAL and
// shared-memory files the mode of the database, so all three stay private.
bool createPrivateFile(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

}  // namespace

struct SQLiteKeyValueStore::Connection {
  Handle handle;
  Statement select;
  Statement upsert;
  Statement remove;
};

std::unique_ptr<SQLiteKeyValueStore> SQLiteKeyValueStore::open(const std::filesystem::path& path) {
  if (!createPrivateFile(path)) return nullptr;

  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Handle handle(raw);
  if (opened != SQLITE_OK || !handle) return nullptr;
  sqlite3_busy_timeout(handle.get(), kBusyTimeoutMilliseconds);

  // The first statement reads the file's header, so a file that is not a database fails
  // here; a database whose `entries` table is another program's fails to prepare ours.
  // Neither is written to.
  const std::optional<bool> hasEntries = hasTable(handle.get(), "entries");
  if (!hasEntries) return nullptr;
  if (*hasEntries && (!prepare(handle.get(), kSelect) || !prepare(handle.get(), kUpsert))) {
    return nullptr;
  }

  // WAL lets other processes read while one writes. NORMAL synchronisation in WAL mode
  // keeps the database whole across a crash of any process and syncs at checkpoints.
  if (!useWAL(handle.get()) || !execute(handle.get(), "PRAGMA synchronous = NORMAL")) {
    return nullptr;
  }
  // IMMEDIATE takes the write lock first, waiting its turn, so two processes creating
  // the table at once never meet in the middle of a transaction.
  if (!execute(handle.get(), "BEGIN IMMEDIATE")) return nullptr;
  if (!execute(handle.get(), kSchema) || !execute(handle.get(), "COMMIT")) {
    execute(handle.get(), "ROLLBACK");
    return nullptr;
  }

  auto connection = std::make_unique<Connection>();
  connection->select = prepare(handle.get(), kSelect);
  connection->upsert = prepare(handle.get(), kUpsert);
  connection->remove = prepare(handle.get(), kDelete);
  if (!connection->select || !connection->upsert || !connection->remove) return nullptr;
  connection->handle = std::move(handle);
  return std::unique_ptr<SQLiteKeyValueStore>(new SQLiteKeyValueStore(path, std::move(connection)));
}

SQLiteKeyValueStore::SQLiteKeyValueStore(std::filesystem::path path,
                                         std::unique_ptr<Connection> connection)
    : m_path(std::move(path)), m_connection(std::move(connection)) {}

SQLiteKeyValueStore::~SQLiteKeyValueStore() {
  if (!m_connection) return;
  // Statements are finalized before the connection closes.
  m_connection->select.reset();
  m_connection->upsert.reset();
  m_connection->remove.reset();
}

std::optional<KeyValueStore::Value> SQLiteKeyValueStore::value(std::string_view key) const {
  const std::lock_guard lock(m_mutex);
  sqlite3_stmt* statement = m_connection->select.get();
  const StatementUse use(statement);
  bindKey(statement, key);
  if (sqlite3_step(statement) != SQLITE_ROW) return std::nullopt;

  const std::string_view kind(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  const int type = sqlite3_column_type(statement, 1);
  if (kind == kKindData && type == SQLITE_BLOB) {
    // A zero-length blob comes back as a null pointer.
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement, 1));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
    return bytes ? Data(bytes, bytes + size) : Data();
  }
  if (kind == kKindText && type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    if (!text) return std::string();
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1)));
  }
  if (kind == kKindDate && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    return Instant::fromSecondsSinceReferenceDate(sqlite3_column_double(statement, 1));
  }
  // Another program's kind, or a value that does not match its kind: not ours to read.
  return std::nullopt;
}

void SQLiteKeyValueStore::set(std::string_view key, const Value& value) {
  const std::lock_guard lock(m_mutex);
  sqlite3_stmt* statement = m_connection->upsert.get();
  const StatementUse use(statement);
  bindKey(statement, key);
  if (const auto* data = std::get_if<Data>(&value)) {
    sqlite3_bind_text(statement, 2, kKindData, -1, SQLITE_STATIC);
    // Binding a null pointer would store NULL, not an empty blob.
    if (data->empty()) {
      sqlite3_bind_zeroblob(statement, 3, 0);
    } else {
      sqlite3_bind_blob64(statement, 3, data->data(), data->size(), SQLITE_STATIC);
    }
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    sqlite3_bind_text(statement, 2, kKindText, -1, SQLITE_STATIC);
    sqlite3_bind_text64(statement, 3, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    sqlite3_bind_text(statement, 2, kKindDate, -1, SQLITE_STATIC);
    sqlite3_bind_double(statement, 3, std::get<Instant>(value).secondsSinceReferenceDate);
  }
  // A write that fails (the disk is full, another process held the lock past the busy
  // timeout) is dropped: callers rely on writes never failing.
  sqlite3_step(statement);
}

void SQLiteKeyValueStore::remove(std::string_view key) {
  const std::lock_guard lock(m_mutex);
  sqlite3_stmt* statement = m_connection->remove.get();
  const StatementUse use(statement);
  bindKey(statement, key);
  sqlite3_step(statement);
}

}  // namespace aldercore
