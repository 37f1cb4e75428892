#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/MessagesActivityReading.h"
#include "WrenlowMac/core/MessagesDatabaseEnvironment.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace wrenlow {

// Reads the local Messages database, read-only, and reduces it to per-day activity: only
// counts, lengths and times leave it, no message text is read, and nothing is written
// anywhere (SQLite's temporary storage is kept in memory). A database in a folder this
// user cannot write scans too, and a scan creates no file beside it, with one exception:
// a write-ahead log ("-wal") without its index ("-shm") in a writable folder, where SQLite
// must create the index to read the log, and leaves it. Only a regular file is opened: a
// FIFO, a socket, a device or a folder fails at once. Holds only immutable values, so
// one reader may be shared by every thread; each call opens and closes its own connection.
// Days and the window's lower bound are taken in one calendar per scan: the one given, or
// else the system's time zone as it is when the scan starts, kept for the whole scan.
class MessagesDatabaseReader final : public MessagesActivityReading {
public:
  // SQLite's open flags of every connection (read-only, and one thread per connection);
  // the read of a closed write-ahead-log database adds SQLITE_OPEN_URI, to name it
  // immutable.
  static const int kOpenFlags;
  static constexpr int kBusyTimeoutMilliseconds = 2000;
  static constexpr int kMinimumDays = 1;
  static constexpr int kMaximumDays = 365;
  // Raw dates whose absolute value is above this are nanoseconds, others seconds, since
  // 2001-01-01 00:00:00 UTC.
  static constexpr double kNanosecondThreshold = 1000000000000.0;
  // One row per message: row number, raw date, direction, the smallest conversation
  // identifier (or the negated row number), and the text's length in characters.
  static constexpr std::string_view kActivityQuery =
      "SELECT\n"
      "    m.ROWID,\n"
      "    m.date,\n"
      "    m.is_from_me,\n"
      "    COALESCE(MIN(cmj.chat_id), -m.ROWID),\n"
      "    CASE WHEN m.text IS NULL THEN NULL ELSE length(m.text) END\n"
      "FROM message AS m\n"
      "LEFT JOIN chat_message_join AS cmj ON cmj.message_id = m.ROWID\n"
      "WHERE (CASE\n"
      "    WHEN ABS(m.date) > 1000000000000 THEN m.date / 1000000000.0\n"
      "    ELSE m.date\n"
      "END) >= ?\n"
      "GROUP BY m.ROWID\n"
      "ORDER BY m.date ASC";

  // "Library/Messages/chat.db" in the current user's home folder.
  static std::filesystem::path defaultDatabaseURL();

  // No location means defaultDatabaseURL(); a relative one is taken from the current
  // folder now. No calendar means the system's, read as each scan starts.
  explicit MessagesDatabaseReader(
      std::optional<std::filesystem::path> databaseURL = std::nullopt,
      MessagesDatabaseEnvironment environment = MessagesDatabaseEnvironment::system(),
      std::optional<aldercore::Calendar> calendar = std::nullopt);

  // Absolute and without "." or ".." components.
  const std::filesystem::path& databaseURL() const override { return m_databaseURL; }

  // The same environment and calendar, another file.
  std::shared_ptr<const MessagesActivityReading> readingDatabase(
      std::filesystem::path databaseURL) const override;

  // Runs on the calling thread and returns a settled future.
  Future<MessagesAccessState> checkAccess() const override;

  // Fails at once with `queryFailed` when `days` is outside 1 to 365; otherwise does the
  // database work on a new background thread at user-initiated priority. A failed scan
  // leaves nothing behind.
  Future<MessagesScanSummary> scan(int days, aldercore::Instant now) const override;

  // The calendar a scan starting now takes its days in.
  aldercore::Calendar scanCalendar() const;

  // The scan window's first instant in scanCalendar(): `days` calendar days before `now`
  // at the same clock time, or `days` × 86400 seconds before it when the calendar cannot
  // say.
  aldercore::Instant lowerBound(int days, aldercore::Instant now) const;

private:
  // The scan's work on the calling thread, with days taken in `calendar`. Throws
  // MessagesScanFailure.
  MessagesScanSummary readSummary(int days, aldercore::Instant now,
                                  const aldercore::Calendar& calendar) const;
  // One connection's read of the rows; `unchanging` opens the file as one that nobody
  // writes (immutable), which the caller then checks.
  MessagesScanSummary readRows(int days, aldercore::Instant now,
                               const aldercore::Calendar& calendar, bool unchanging) const;

  std::filesystem::path m_databaseURL;
  MessagesDatabaseEnvironment m_environment;
  std::optional<aldercore::Calendar> m_calendar;
};

}  // namespace wrenlow
