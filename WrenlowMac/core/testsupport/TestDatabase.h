#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace wrenlow::testsupport {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
  std::filesystem::path m_path;
};

// One row of the `message` table and the conversations it is joined to.
struct MessageRow {
  std::int64_t rowID = 0;
  std::int64_t date = 0;
  bool isFromMe = false;
  std::optional<std::string> text;
  std::vector<std::int64_t> chatIDs;
};

struct DatabaseLayout {
  bool withChatMessageJoin = true;
  // Leaves the database in WAL mode (rows written later may stay in the -wal file).
  bool wal = false;
};

// Writes a database of the Messages app's layout (MessagesSchema) holding `rows`, or that
// layout without its `chat_message_join` table.
void writeMessagesDatabase(const std::filesystem::path& path, const std::vector<MessageRow>& rows,
                           DatabaseLayout layout = {});

// An open read-write connection for a test to act as the Messages app; fails the test
// (throws) on any SQLite error.
class WriterConnection {
public:
  explicit WriterConnection(const std::filesystem::path& path);
  ~WriterConnection();
  WriterConnection(const WriterConnection&) = delete;
  WriterConnection& operator=(const WriterConnection&) = delete;

  void execute(const std::string& sql);
  void insert(const std::vector<MessageRow>& rows);
  sqlite3* handle() const { return m_handle; }

private:
  sqlite3* m_handle = nullptr;
};

// The whole content of a file.
std::string readFile(const std::filesystem::path& path);

// Every file in `folder` with its size.
std::map<std::string, std::uintmax_t> listFolder(const std::filesystem::path& folder);

// How many of this process's open file descriptors refer to `path`.
int openDescriptorsTo(const std::filesystem::path& path);

}  // namespace wrenlow::testsupport
