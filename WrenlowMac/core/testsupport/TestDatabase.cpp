#include "WrenlowMac/core/testsupport/TestDatabase.h"

#include "WrenlowMac/core/MessagesSchema.h"

#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace wrenlow::testsupport {

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  m_path = std::filesystem::temp_directory_path() /
           ("wrenlow-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random()));
  std::filesystem::create_directories(m_path);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

WriterConnection::WriterConnection(const std::filesystem::path& path) {
  if (sqlite3_open_v2(path.c_str(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                      nullptr) != SQLITE_OK) {
    const std::string message = m_handle ? sqlite3_errmsg(m_handle) : "no handle";
    sqlite3_close(m_handle);
    throw std::runtime_error("cannot open test database: " + message);
  }
}

WriterConnection::~WriterConnection() { sqlite3_close(m_handle); }

void WriterConnection::execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("test SQL failed: " + message + " in: " + sql);
  }
}

void WriterConnection::insert(const std::vector<MessageRow>& rows) {
  sqlite3_stmt* message = nullptr;
  sqlite3_stmt* join = nullptr;
  sqlite3_prepare_v2(m_handle,
                     "INSERT INTO message (ROWID, guid, text, handle_id, date, is_from_me) "
                     "VALUES (?, ?, ?, 0, ?, ?)",
                     -1, &message, nullptr);
  const bool hasJoin = sqlite3_prepare_v2(m_handle,
                                          "INSERT INTO chat_message_join (chat_id, message_id, "
                                          "message_date) VALUES (?, ?, 0)",
                                          -1, &join, nullptr) == SQLITE_OK;
  if (!message) throw std::runtime_error("cannot prepare the message insert");
  execute("BEGIN");
  for (const MessageRow& row : rows) {
    sqlite3_bind_int64(message, 1, row.rowID);
    const std::string guid = "guid-" + std::to_string(row.rowID);
    sqlite3_bind_text(message, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
    if (row.text) {
      sqlite3_bind_text(message, 3, row.text->data(), static_cast<int>(row.text->size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(message, 3);
    }
    sqlite3_bind_int64(message, 4, row.date);
    sqlite3_bind_int(message, 5, row.isFromMe ? 1 : 0);
    if (sqlite3_step(message) != SQLITE_DONE) {
      throw std::runtime_error(std::string("message insert failed: ") + sqlite3_errmsg(m_handle));
    }
    sqlite3_reset(message);
    for (const std::int64_t chatID : row.chatIDs) {
      if (!hasJoin) throw std::runtime_error("this database has no chat_message_join");
      sqlite3_bind_int64(join, 1, chatID);
      sqlite3_bind_int64(join, 2, row.rowID);
      if (sqlite3_step(join) != SQLITE_DONE) throw std::runtime_error("join insert failed");
      sqlite3_reset(join);
    }
  }
  execute("COMMIT");
  sqlite3_finalize(message);
  sqlite3_finalize(join);
}

void writeMessagesDatabase(const std::filesystem::path& path, const std::vector<MessageRow>& rows,
                           DatabaseLayout layout) {
  WriterConnection writer(path);
  if (layout.wal) writer.execute("PRAGMA journal_mode = WAL");
  writer.execute(MessagesSchema::kCreateTables);
  writer.insert(rows);
  writer.execute(MessagesSchema::kCreateIndexes);
  if (!layout.withChatMessageJoin) writer.execute("DROP TABLE chat_message_join");
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::map<std::string, std::uintmax_t> listFolder(const std::filesystem::path& folder) {
  std::map<std::string, std::uintmax_t> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
  }
  return files;
}

int openDescriptorsTo(const std::filesystem::path& path) {
  const auto target = std::filesystem::canonical(path);
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    const auto linked = std::filesystem::read_symlink(entry.path(), linkError);
    if (!linkError && linked == target) ++count;
  }
  return count;
}

}  // namespace wrenlow::testsupport
