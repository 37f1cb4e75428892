#include "WrenlowMac/core/MessagesDatabaseReader.h"

#include "WrenlowMac/core/BackgroundTask.h"
#include "WrenlowMac/core/HomeFolder.h"
#include "WrenlowMac/core/MessagesAggregateBuilder.h"
#include "WrenlowMac/core/MessagesScanError.h"

#include <sqlite3.h>

#include <cmath>
#include <memory>
#include <system_error>
#include <utility>

namespace wrenlow {
namespace {

using aldercore::Instant;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kNanosecondsPerSecond = 1000000000.0;

struct ConnectionCloser {
  void operator()(sqlite3* connection) const { sqlite3_close(connection); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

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

}  // namespace

const int MessagesDatabaseReader::kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;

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
  if (!m_environment.fileExists(m_databaseURL)) {
    return Future<MessagesAccessState>::ready(MessagesAccessState::needsFullDiskAccess);
  }
  sqlite3* handle = nullptr;
  const int result = m_environment.open(m_databaseURL, kOpenFlags, &handle);
  // No statement is run: opening is the whole probe.
  const Connection connection(handle);
  if (result == SQLITE_OK && handle) {
    return Future<MessagesAccessState>::ready(MessagesAccessState::ready);
  }
  return Future<MessagesAccessState>::ready(isAccessDenied(result)
                                                ? MessagesAccessState::needsFullDiskAccess
                                                : MessagesAccessState::unavailable);
}

Future<MessagesScanSummary> MessagesDatabaseReader::scan(int days, Instant now) const {
  if (days < kMinimumDays || days > kMaximumDays) {
    return Future<MessagesScanSummary>::failed(
        std::make_exception_ptr(makeScanFailure(MessagesScanError::queryFailed)));
  }
  // The background thread works on its own copy of this value.
  return BackgroundTask::run<MessagesScanSummary>(
      TaskPriority::userInitiated,
      [reader = *this, days, now] {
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
    throw makeScanFailure(MessagesScanError::queryFailed);
  }
  if (!m_environment.fileExists(m_databaseURL)) {
    throw makeScanFailure(MessagesScanError::accessRequired);
  }

  // Declared before the statement, so the statement is finalized before the connection
  // closes, on every path out of here.
  sqlite3* handle = nullptr;
  const int opened = m_environment.open(m_databaseURL, kOpenFlags, &handle);
  const Connection connection(handle);
  if (opened != SQLITE_OK) {
    throw makeScanFailure(isAccessDenied(opened) ? MessagesScanError::accessRequired
                                                 : MessagesScanError::databaseUnavailable);
  }
  if (!connection) throw makeScanFailure(MessagesScanError::databaseUnavailable);

  sqlite3_busy_timeout(connection.get(), kBusyTimeoutMilliseconds);
  // The query's ORDER BY sorts every row of the window, and SQLite's sorter would spill
  // to unnamed temporary files; a scan writes nothing anywhere, so keep them in memory.
  // A connection that cannot promise that does not scan.
  if (sqlite3_exec(connection.get(), "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr) !=
      SQLITE_OK) {
    throw makeScanFailure(MessagesScanError::queryFailed);
  }

  sqlite3_stmt* prepared = nullptr;
  // The query is a string literal, so its text ends with a NUL that -1 reads up to.
  const int preparation =
      sqlite3_prepare_v2(connection.get(), kActivityQuery.data(), -1, &prepared, nullptr);
  const Statement statement(prepared);
  if (preparation != SQLITE_OK || !statement) {
    // SQLite reads the schema while preparing, so a database the Messages app holds
    // locked can already fail here. That is a busy database, not one of another version.
    const int primary = preparation & 0xff;
    const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    throw makeScanFailure(busy ? MessagesScanError::queryFailed
                               : MessagesScanError::unsupportedDatabase);
  }

  sqlite3_bind_double(statement.get(), 1,
                      windowStart(calendar, days, now).secondsSinceReferenceDate);

  MessagesAggregateBuilder builder(calendar);
  while (true) {
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_DONE) break;
    if (step != SQLITE_ROW) throw makeScanFailure(MessagesScanError::queryFailed);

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
