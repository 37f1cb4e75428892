#include "Aldercore/platform/SQLiteKeyValueStore.h"

#include "Aldercore/platform/SQLiteHandles.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>

namespace aldercore {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// While writes are kept, the retry thread tries again after a pause that grows from the
// first to the longest, each attempt waiting a moment for the lock; so a write lands
// within about the longest pause of the lock going, and a caller waits at most one
// attempt's wait for the connection.
constexpr milliseconds kFirstRetryPause{20};
constexpr milliseconds kLongestRetryPause{400};
constexpr milliseconds kRetryAttemptWait{100};
constexpr int kWALRetryMilliseconds = 5;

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

SQLiteStatement prepare(sqlite3* connection, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return SQLiteStatement(statement);
}

// Runs one statement to its end; its last result (SQLITE_DONE when it succeeded).
int run(sqlite3* connection, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(connection, sql, -1, &raw, nullptr);
  const SQLiteStatement statement(raw);
  if (prepared != SQLITE_OK) return prepared;
  int step = SQLITE_ROW;
  while (step == SQLITE_ROW) step = sqlite3_step(statement.get());
  return step;
}

bool execute(sqlite3* connection, const char* sql) { return run(connection, sql) == SQLITE_DONE; }

bool isBusy(int result) {
  const int primary = result & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

enum class Table { present, absent, busy, unreadable };

// Whether the database has a table of that name; unreadable when the file cannot be read
// as a database.
Table findTable(sqlite3* connection, const char* name) {
  sqlite3_stmt* raw = nullptr;
  const int prepared = sqlite3_prepare_v2(
      connection, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", -1, &raw,
      nullptr);
  const SQLiteStatement statement(raw);
  if (prepared != SQLITE_OK) return isBusy(prepared) ? Table::busy : Table::unreadable;
  sqlite3_bind_text(statement.get(), 1, name, -1, SQLITE_STATIC);
  const int step = sqlite3_step(statement.get());
  if (step == SQLITE_ROW) return Table::present;
  if (step == SQLITE_DONE) return Table::absent;
  return isBusy(step) ? Table::busy : Table::unreadable;
}

// Switching to WAL needs the database to itself for a moment, and SQLite does not wait
// for that on its own: two processes opening a new store at once would otherwise see one
// of them fail. So it is retried until `giveUp`; false only when the statement fails for
// another reason. A database that stays busy keeps its mode for now (whoever holds it
// switches it too), and a file system without WAL keeps the mode it has: the store works
// in either, each write waiting its turn.
bool useWAL(sqlite3* connection, Clock::time_point giveUp) {
  while (true) {
    const int result = run(connection, "PRAGMA journal_mode = WAL");
    if (result == SQLITE_DONE) return true;
    if (!isBusy(result)) return false;
    if (Clock::now() >= giveUp) return true;
    sqlite3_sleep(kWALRetryMilliseconds);
  }
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
}

void printToStandardError(const std::string& line) {
  std::fputs((line + '\n').c_str(), stderr);
  std::fflush(stderr);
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
  SQLiteConnection handle;
  // Prepared once the `entries` table is known to be there: at opening, or, when the
  // database stayed busy then, with the first write or read that finds it.
  SQLiteStatement select;
  SQLiteStatement upsert;
  SQLiteStatement remove;
  SQLiteStatement begin;
  SQLiteStatement commit;
  SQLiteStatement rollback;

  bool ready() const { return select != nullptr; }

  bool prepareStatements() {
    select = prepare(handle.get(), kSelect);
    upsert = prepare(handle.get(), kUpsert);
    remove = prepare(handle.get(), kDelete);
    begin = prepare(handle.get(), "BEGIN IMMEDIATE");
    commit = prepare(handle.get(), "COMMIT");
    rollback = prepare(handle.get(), "ROLLBACK");
    if (select && upsert && remove && begin && commit && rollback) return true;
    finalize();
    return false;
  }

  // Statements are finalized before the connection closes.
  void finalize() {
    select.reset();
    upsert.reset();
    remove.reset();
    begin.reset();
    commit.reset();
    rollback.reset();
  }

  void waitAtMost(int milliseconds) { sqlite3_busy_timeout(handle.get(), milliseconds); }

  int step(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    return result;
  }
};

// Writes `value` under `key`, or removes the key when `value` is null; the step's result.
int SQLiteKeyValueStore::writeEntry(Connection& connection, std::string_view key,
                                    const Value* value) {
  sqlite3_stmt* statement = value ? connection.upsert.get() : connection.remove.get();
  const StatementUse use(statement);
  bindKey(statement, key);
  if (const auto* data = value ? std::get_if<Data>(value) : nullptr) {
    sqlite3_bind_text(statement, 2, kKindData, -1, SQLITE_STATIC);
    // Binding a null pointer would store NULL, not an empty blob.
    if (data->empty()) {
      sqlite3_bind_zeroblob(statement, 3, 0);
    } else {
      sqlite3_bind_blob64(statement, 3, data->data(), data->size(), SQLITE_STATIC);
    }
  } else if (const auto* text = value ? std::get_if<std::string>(value) : nullptr) {
    sqlite3_bind_text(statement, 2, kKindText, -1, SQLITE_STATIC);
    sqlite3_bind_text64(statement, 3, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else if (value) {
    sqlite3_bind_text(statement, 2, kKindDate, -1, SQLITE_STATIC);
    sqlite3_bind_double(statement, 3, std::get<Instant>(*value).secondsSinceReferenceDate);
  }
  return sqlite3_step(statement);
}

std::unique_ptr<SQLiteKeyValueStore> SQLiteKeyValueStore::open(const std::filesystem::path& path) {
  return open(path, Options{});
}

std::unique_ptr<SQLiteKeyValueStore> SQLiteKeyValueStore::open(const std::filesystem::path& path,
                                                               Options options) {
  if (!createPrivateFile(path)) return nullptr;

  sqlite3* raw = nullptr;
  const int opened =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  auto connection = std::make_unique<Connection>();
  connection->handle = SQLiteConnection(raw);
  if (opened != SQLITE_OK || !connection->handle) return nullptr;
  sqlite3* handle = connection->handle.get();
  // Opening as a whole waits no longer than one busy timeout.
  const auto deadline = Clock::now() + options.busyTimeout;

  // The first statement reads the file's header, so a file that is not a database fails
  // here; a database whose `entries` table is another program's fails to prepare ours.
  // Neither is written to.
  connection->waitAtMost(millisecondsUntil(deadline));
  const Table entries = findTable(handle, "entries");
  if (entries == Table::unreadable) return nullptr;
  if (entries == Table::present && !connection->prepareStatements()) return nullptr;

  // WAL lets other processes read while one writes. NORMAL synchronisation in WAL mode
  // keeps the database whole across a crash of any process and syncs at checkpoints.
  if (!useWAL(handle, deadline) || !execute(handle, "PRAGMA synchronous = NORMAL")) {
    return nullptr;
  }
  if (entries != Table::present) {
    // IMMEDIATE takes the write lock first, waiting its turn, so two processes creating
    // the table at once never meet in the middle of a transaction. A lock that outlasts
    // the wait is no reason to give up: the table is made with the first write.
    connection->waitAtMost(millisecondsUntil(deadline));
    const int began = run(handle, "BEGIN IMMEDIATE");
    if (began == SQLITE_DONE) {
      if (!execute(handle, kSchema) || !execute(handle, "COMMIT")) {
        execute(handle, "ROLLBACK");
        return nullptr;
      }
      if (!connection->prepareStatements()) return nullptr;
    } else if (!isBusy(began)) {
      return nullptr;
    }
  }
  return std::unique_ptr<SQLiteKeyValueStore>(
      new SQLiteKeyValueStore(path, std::move(options), std::move(connection)));
}

SQLiteKeyValueStore::SQLiteKeyValueStore(std::filesystem::path path, Options options,
                                         std::unique_ptr<Connection> connection)
    : m_path(std::move(path)), m_options(std::move(options)), m_connection(std::move(connection)) {
  if (!m_options.printLine) m_options.printLine = printToStandardError;
}

SQLiteKeyValueStore::~SQLiteKeyValueStore() {
  std::unique_lock lock(m_mutex);
  m_stopping = true;
  m_wake.notify_all();
  if (m_retrier.joinable()) {
    lock.unlock();
    m_retrier.join();
    lock.lock();
  }
  if (!m_pending.empty() && !writePending(m_options.busyTimeout)) {
    const std::size_t lost = m_pending.size();
    m_options.printLine("[SQLiteKeyValueStore] " + std::to_string(lost) +
                        (lost == 1 ? " write" : " writes") + " to " + m_path.string() +
                        " could not be made and " + (lost == 1 ? "is" : "are") +
                        " lost: " + m_lastFailure);
  }
  m_connection->finalize();
}

void SQLiteKeyValueStore::keep(std::string_view key, std::optional<Value> value) {
  std::erase_if(m_pending, [&](const PendingWrite& pending) { return pending.first == key; });
  m_pending.emplace_back(std::string(key), std::move(value));
}

// Makes every kept write in one transaction, so that they land together and in order, or
// not at all; true when none is left.
bool SQLiteKeyValueStore::writePending(std::chrono::milliseconds wait) const {
  if (m_pending.empty()) return true;
  Connection& connection = *m_connection;
  sqlite3* handle = connection.handle.get();
  connection.waitAtMost(static_cast<int>(wait.count()));
  const auto fail = [&] {
    m_lastFailure = sqliteMessage(handle);
    if (!sqlite3_get_autocommit(handle)) {
      if (connection.rollback) {
        connection.step(connection.rollback.get());
      } else {
        execute(handle, "ROLLBACK");
      }
    }
    return false;
  };

  // One write is atomic on its own, and needs no transaction around it.
  const bool alone = m_pending.size() == 1 && connection.ready();
  if (!connection.ready()) {
    // The database was busy at opening: the table is made now, inside the transaction.
    const int began = run(handle, "BEGIN IMMEDIATE");
    if (began != SQLITE_DONE) return fail();
    if (!execute(handle, kSchema) || !connection.prepareStatements()) return fail();
  } else if (!alone && connection.step(connection.begin.get()) != SQLITE_DONE) {
    return fail();
  }
  for (const auto& [key, value] : m_pending) {
    if (writeEntry(connection, key, value ? &*value : nullptr) != SQLITE_DONE) return fail();
  }
  if (!alone && connection.step(connection.commit.get()) != SQLITE_DONE) return fail();
  m_pending.clear();
  return true;
}

void SQLiteKeyValueStore::retryLater() const {
  if (m_pending.empty() || m_retrying || m_stopping) return;
  // A retry thread that has finished has left m_retrying false; it is joined first.
  if (m_retrier.joinable()) m_retrier.join();
  m_retrying = true;
  m_retrier = std::thread([this] { retryUntilWritten(); });
}

void SQLiteKeyValueStore::retryUntilWritten() const {
  std::unique_lock lock(m_mutex);
  auto pause = kFirstRetryPause;
  while (!m_stopping && !m_pending.empty()) {
    // Waiting lets go of the connection, so callers are never held up by the pause.
    m_wake.wait_for(lock, pause, [this] { return m_stopping; });
    if (m_stopping) break;
    if (!writePending(kRetryAttemptWait)) pause = std::min(pause * 2, kLongestRetryPause);
  }
  m_retrying = false;
}

std::optional<KeyValueStore::Value> SQLiteKeyValueStore::value(std::string_view key) const {
  const auto deadline = Clock::now() + m_options.busyTimeout;
  const std::lock_guard lock(m_mutex);
  // Kept writes are tried again first, without waiting: the retry thread does that.
  if (!writePending(milliseconds(0))) {
    const auto kept =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [&](const PendingWrite& pending) { return pending.first == key; });
    if (kept != m_pending.end()) return kept->second;
  }
  Connection& connection = *m_connection;
  if (!connection.ready()) {
    // The database was busy at opening; until the table is there, nothing is in it.
    if (findTable(connection.handle.get(), "entries") != Table::present ||
        !connection.prepareStatements()) {
      return std::nullopt;
    }
  }
  connection.waitAtMost(millisecondsUntil(deadline));
  sqlite3_stmt* statement = connection.select.get();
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

void SQLiteKeyValueStore::set(std::string_view key, const Value& value) { write(key, &value); }

void SQLiteKeyValueStore::remove(std::string_view key) { write(key, nullptr); }

void SQLiteKeyValueStore::write(std::string_view key, const Value* value) {
  const auto deadline = Clock::now() + m_options.busyTimeout;
  const std::lock_guard lock(m_mutex);
  if (m_pending.empty()) {
    // Nothing kept: the write waits its turn and is made straight from the caller's value.
    Connection& connection = *m_connection;
    if (connection.ready()) {
      connection.waitAtMost(millisecondsUntil(deadline));
      if (writeEntry(connection, key, value) == SQLITE_DONE) return;
      m_lastFailure = sqliteMessage(connection.handle.get());
    }
    keep(key, value ? std::optional<Value>(*value) : std::nullopt);
    if (!writePending(milliseconds(millisecondsUntil(deadline)))) retryLater();
    return;
  }
  // With writes already kept the lock is known to be taken: this one joins them at once
  // rather than waiting out the timeout again.
  keep(key, value ? std::optional<Value>(*value) : std::nullopt);
  if (!writePending(milliseconds(0))) retryLater();
}

}  // namespace aldercore
