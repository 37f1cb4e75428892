#pragma once

#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/Instant.h"
#include "WrenlowMac/core/MessagesActivityReading.h"
#include "WrenlowMac/core/MessagesDatabaseEnvironment.h"

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace wrenlow {

// Reads the local Messages database, read-only, and reduces it to per-day activity: only
// counts, lengths and times leave it, no message text is read, and nothing is written
// anywhere (SQLite's temporary storage is kept in memory). Holds only immutable values, so
// one reader may be shared by every thread; each call opens and closes its own connection.
// Days and the window's lower bound are taken in `calendar` (the system's, following
// changes of its time zone, unless a test pins one).
class MessagesDatabaseReader final : public MessagesActivityReading {
public:
  static constexpr int kOpenFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;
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

  // No location means defaultDatabaseURL().
  explicit MessagesDatabaseReader(
      std::optional<std::filesystem::path> databaseURL = std::nullopt,
      MessagesDatabaseEnvironment environment = MessagesDatabaseEnvironment::system(),
      aldercore::Calendar calendar = aldercore::Calendar::autoupdatingCurrent());

  const std::filesystem::path& databaseURL() const { return m_databaseURL; }

  // Runs on the calling thread and returns a settled future.
  Future<MessagesAccessState> checkAccess() const override;

  // Fails at once with `queryFailed` when `days` is outside 1 to 365; otherwise runs
  // readSummary on a new background thread at user-initiated priority.
  Future<MessagesScanSummary> scan(int days, aldercore::Instant now) const override;

  // The scan's work on the calling thread. Throws std::system_error carrying a
  // MessagesScanError; a failed scan leaves nothing behind.
  MessagesScanSummary readSummary(const std::filesystem::path& databaseURL, int days,
                                  aldercore::Instant now) const;

  // The scan window's first instant: `days` calendar days before `now` at the same clock
  // time, or `days` × 86400 seconds before it when the calendar cannot say.
  aldercore::Instant lowerBound(int days, aldercore::Instant now) const;

private:
  std::filesystem::path m_databaseURL;
  MessagesDatabaseEnvironment m_environment;
  aldercore::Calendar m_calendar;
};

}  // namespace wrenlow
