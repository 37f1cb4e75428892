#include "WrenlowMac/core/MessagesDatabaseReader.h"

#include "Aldercore/platform/SQLiteHandles.h"
#include "WrenlowMac/core/BackgroundTask.h"
#include "WrenlowMac/core/HomeFolder.h"
#include "WrenlowMac/core/MessagesAggregateBuilder.h"
#include "WrenlowMac/core/MessagesScanError.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace wrenlow {
namespace {

using aldercore::Instant;
using aldercore::SQLiteConnection;
using aldercore::SQLiteStatement;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kNanosecondsPerSecond = 1000000000.0;

Instant windowStart(const aldercore::Calendar& calendar, int days, Instant now) {
  if (const auto bound = calendar.addingDays(-days, now)) return *bound;
  return now.addingSeconds(-static_cast<double>(days) * kSecondsPerDay);
}

bool isAccessDenied(int result) {
  const int primary = result & 0xff;
  return primary == SQLITE_CANTOPEN || primary == SQLITE_AUTH;
}

// `path` from the root, without "." or ".." components; as given when the current
// folder cannot be read.
std::filesystem::path absolutePath(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return (error ? path : absolute).lexically_normal();
}

// SQLite's own words for a failed call: the connection's message when it is about this
// result, with the operating system's reason when a file could not be opened or read.
std::string sqliteDetail(sqlite3* connection, int result) {
  const bool fromConnection = connection && sqlite3_errcode(connection) == result;
  std::string detail = std::string("SQLite: ") +
                       (fromConnection ? sqlite3_errmsg(connection) : sqlite3_errstr(result));
  const int primary = result & 0xff;
  if (fromConnection && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR)) {
    if (const int systemError = sqlite3_system_errno(connection)) {
      detail += " (" + std::string(std::strerror(systemError)) + ")";
    }
  }
  return detail;
}

// A "file:" URI naming `path`, every byte but unreserved ones and "/" percent-encoded, so
// that no "?", "#" or "%" in a file name can add or change a parameter.
std::string fileURI(const std::filesystem::path& path, std::string_view parameters) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char character : path.native()) {
    const auto byte = static_cast<unsigned char>(character);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' ||
                            byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      uri += character;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0f];
    }
  }
  uri += '?';
  uri += parameters;
  return uri;
}

// A database in write-ahead-log mode without a "-wal" file holds all of its rows in the
// main file, and no connection has it open (one would keep the "-wal" file), so it can be
// read as an unchanging file: no lock, no shared-memory index, nothing created beside it,
// in a folder this user cannot write too. That holds only while nobody writes, so such a
// read is kept only if the file looks the same afterwards. With a "-wal" file, SQLite
// must merge the log and take its read locks as the Messages app expects: the ordinary
// read-only open, which needs the "-shm" index to exist or to be creatable.
bool readsAsUnchangingFile(const MessagesDatabaseFile& file,
                           const MessagesDatabaseEnvironment& environment,
                           const std::filesystem::path& path) {
  if (!file.writeAheadLog) return false;
  std::filesystem::path log = path;
  log += "-wal";
  return environment.examine(log).kind == MessagesDatabaseFile::Kind::missing;
}

MessagesScanFailure windowOutOfRange(int days) {
  return makeScanFailure(MessagesScanError::queryFailed,
                         "a window of " + std::to_string(days) + " days; it must be 1 to 365");
}

MessagesScanError preparationFailure(int result) {
  switch (result & 0xff) {
    // SQLite reads the schema while preparing, so a database the Messages app holds
    // locked can already fail here. That is a busy database, not one of another version.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return MessagesScanError::queryFailed;
    // The file or its write-ahead log could not be opened or read (a "-shm" index that
    // cannot be created in a read-only folder): a database out of reach, not of another
    // version.
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_PERM:
      return MessagesScanError::databaseUnavailable;
    default:
      return MessagesScanError::unsupportedDatabase;
  }
}

}  // namespace

// A connection is used only by the thread that opened it, until it closes, so SQLite's own
// locking of the connection would only cost time (a lock around every call, on every row).
const int MessagesDatabaseReader::kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

std::filesystem::path MessagesDatabaseReader::defaultDatabaseURL() {
  return homeFolder() / "Library/Messages/chat.db";
}

MessagesDatabaseReader::MessagesDatabaseReader(std::optional<std::filesystem::path> databaseURL,
                                               MessagesDatabaseEnvironment environment,
                                               std::optional<aldercore::Calendar> calendar)
    : m_databaseURL(absolutePath(databaseURL ? *databaseURL : defaultDatabaseURL())),
      m_environment(std::move(environment)),
      m_calendar(std::move(calendar)) {}

std::shared_ptr<const MessagesActivityReading> MessagesDatabaseReader::readingDatabase(
    std::filesystem::path databaseURL) const {
  return std::make_shared<MessagesDatabaseReader>(std::move(databaseURL), m_environment,
                                                  m_calendar);
}

aldercore::Calendar MessagesDatabaseReader::scanCalendar() const {
  return m_calendar ? *m_calendar : aldercore::Calendar::current();
}

Future<MessagesAccessState> MessagesDatabaseReader::checkAccess() const {
  const MessagesDatabaseFile file = m_environment.examine(m_databaseURL);
  if (file.kind == MessagesDatabaseFile::Kind::missing ||
      file.kind == MessagesDatabaseFile::Kind::unreachable) {
    return Future<MessagesAccessState>::ready(MessagesAccessState::needsFullDiskAccess);
  }
  // Opening a FIFO would wait for a writer, and a folder or a device is no database.
  if (file.kind != MessagesDatabaseFile::Kind::regular) {
    return Future<MessagesAccessState>::ready(MessagesAccessState::unavailable);
  }
  sqlite3* handle = nullptr;
  const int result = m_environment.open(m_databaseURL.string(), kOpenFlags, &handle);
  // No statement is run: opening is the whole probe.
  const SQLiteConnection connection(handle);
  if (result == SQLITE_OK && handle) {
    return Future<MessagesAccessState>::ready(MessagesAccessState::ready);
  }
  return Future<MessagesAccessState>::ready(isAccessDenied(result)
                                                ? MessagesAccessState::needsFullDiskAccess
                                                : MessagesAccessState::unavailable);
}

Future<MessagesScanSummary> MessagesDatabaseReader::scan(int days, Instant now) const {
  if (days < kMinimumDays || days > kMaximumDays) {
    return Future<MessagesScanSummary>::failed(std::make_exception_ptr(windowOutOfRange(days)));
  }
  // The background thread works on its own copy of this value.
  return BackgroundTask::run<MessagesScanSummary>(
      TaskPriority::userInitiated, [reader = *this, days, now] {
        // The zone is read once, as the scan starts: the window's lower bound and every
        // day key use the same one even if the system's zone changes meanwhile.
        return reader.readSummary(days, now, reader.scanCalendar());
      });
}

Instant MessagesDatabaseReader::lowerBound(int days, Instant now) const {
  return windowStart(scanCalendar(), days, now);
}

MessagesScanSummary MessagesDatabaseReader::readSummary(int days, Instant now,
                                                        const aldercore::Calendar& calendar) const {
  if (days < kMinimumDays || days > kMaximumDays) {
    throw windowOutOfRange(days);
  }
  // A file that changed under an unlocked read is read once more, now as it then is; a
  // second change in a row fails rather than keep the Messages app waiting on retries.
  constexpr int kAttempts = 2;
  for (int attempt = 1;; ++attempt) {
    const MessagesDatabaseFile before = m_environment.examine(m_databaseURL);
    if (before.kind == MessagesDatabaseFile::Kind::missing ||
        before.kind == MessagesDatabaseFile::Kind::unreachable) {
      throw makeScanFailure(MessagesScanError::accessRequired, before.reason);
    }
    if (before.kind != MessagesDatabaseFile::Kind::regular) {
      throw makeScanFailure(MessagesScanError::databaseUnavailable,
                            "the path is " + before.reason + ", not a database file");
    }
    const bool unchanging = readsAsUnchangingFile(before, m_environment, m_databaseURL);
    MessagesScanSummary summary = readRows(days, now, calendar, unchanging);
    if (!unchanging || m_environment.examine(m_databaseURL) == before) return summary;
    if (attempt == kAttempts) {
      throw makeScanFailure(MessagesScanError::queryFailed,
                            "the database was changed while it was read");
    }
  }
}

MessagesScanSummary MessagesDatabaseReader::readRows(int days, Instant now,
                                                     const aldercore::Calendar& calendar,
                                                     bool unchanging) const {
  // Declared before the statement, so the statement is finalized before the connection
  // closes, on every path out of here.
  sqlite3* handle = nullptr;
  const int opened = unchanging ? m_environment.open(fileURI(m_databaseURL, "mode=ro&immutable=1"),
                                                     kOpenFlags | SQLITE_OPEN_URI, &handle)
                                : m_environment.open(m_databaseURL.string(), kOpenFlags, &handle);
  const SQLiteConnection connection(handle);
  if (opened != SQLITE_OK) {
    throw makeScanFailure(isAccessDenied(opened) ? MessagesScanError::accessRequired
                                                 : MessagesScanError::databaseUnavailable,
                          sqliteDetail(connection.get(), opened));
  }
  if (!connection) {
    throw makeScanFailure(MessagesScanError::databaseUnavailable,
                          "SQLite: the open call gave no connection");
  }

  sqlite3_busy_timeout(connection.get(), kBusyTimeoutMilliseconds);
  // The query's ORDER BY sorts every row of the window, and SQLite's sorter would spill
  // to unnamed temporary files; a scan writes nothing anywhere, so keep them in memory.
  // A connection that cannot promise that does not scan.
  if (const int result =
          sqlite3_exec(connection.get(), "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
      result != SQLITE_OK) {
    throw makeScanFailure(MessagesScanError::queryFailed, sqliteDetail(connection.get(), result));
  }

  sqlite3_stmt* prepared = nullptr;
  // The query is a string literal, so its text ends with a NUL that -1 reads up to.
  const int preparation =
      sqlite3_prepare_v2(connection.get(), kActivityQuery.data(), -1, &prepared, nullptr);
  const SQLiteStatement statement(prepared);
  if (preparation != SQLITE_OK) {
    std::string detail = sqliteDetail(connection.get(), preparation);
    std::filesystem::path index = m_databaseURL;
    index += "-shm";
    if ((preparation & 0xff) == SQLITE_CANTOPEN &&
        m_environment.examine(index).kind == MessagesDatabaseFile::Kind::missing) {
      detail =
          "SQLite: unable to open database file: reading its -wal file needs a -shm file "
          "beside it, which this folder cannot take";
    }
    throw makeScanFailure(preparationFailure(preparation), detail);
  }
  if (!statement) {
    throw makeScanFailure(MessagesScanError::unsupportedDatabase,
                          "SQLite: the activity query gave no statement");
  }

  sqlite3_bind_double(statement.get(), 1,
                      windowStart(calendar, days, now).secondsSinceReferenceDate);

  MessagesAggregateBuilder builder(calendar);
  while (true) {
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) {
      throw makeScanFailure(MessagesScanError::queryFailed, sqliteDetail(connection.get(), step));
    }

    // The same threshold and the same double division as the query's own filter, so a
    // row at the window's edge is placed exactly where the filter let it in.
    const double rawDate = sqlite3_column_double(statement.get(), 1);
    const double seconds =
        std::fabs(rawDate) > kNanosecondThreshold ? rawDate / kNanosecondsPerSecond : rawDate;
    MessageActivitySample sample;
    sample.timestamp = Instant::fromSecondsSinceReferenceDate(seconds);
    sample.isFromMe = sqlite3_column_int(statement.get(), 2) != 0;
    sample.conversationID = sqlite3_column_int64(statement.get(), 3);
    if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL) {
      sample.textLength = sqlite3_column_int64(statement.get(), 4);
    }
    builder.add(sample);
  }

  MessagesScanSummary summary;
  summary.requestedDays = days;
  summary.scannedAt = now;
  summary.daily = builder.dailyAggregates();
  return summary;
}

}  // namespace wrenlow
