/*
 * Checks that homeRelativePath shortens a path inside the home folder to one that starts with a
 * tilde, and gives back other paths as they came. A single test walks one table, whose rows pair a
 * path and a home folder with the text expected.
 */
#include "WrenlowMac/core/HomeFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrenlow {
namespace {

TEST(HomeFolder, WritesPathsInsideTheHomeFolderWithATilde) {
  struct Row {
    std::string name;
    std::string path;
    std::string home;
    std::string expected;
  };
  // Paths are compared by whole components, after dots are resolved: /Users/ann/./backup/../sms.db
  // becomes ~/sms.db, while /Users/ann2 does not count as inside /Users/ann. A home folder of / or
  // a relative one shortens nothing.
  const std::vector<Row> rows = {
      {"a file in a folder of the home folder", "/Users/ann/backup/sms.db", "/Users/ann",
       "~/backup/sms.db"},
      {"the default Messages database", "/Users/ann/Library/Messages/chat.db", "/Users/ann",
       "~/Library/Messages/chat.db"},
      {"the home folder itself", "/Users/ann", "/Users/ann", "~"},
      {"a home folder written with a trailing separator", "/Users/ann/sms.db", "/Users/ann/",
       "~/sms.db"},
      {"a path with dot components inside the home folder", "/Users/ann/./backup/../sms.db",
       "/Users/ann", "~/sms.db"},
      {"a neighbour whose name starts like the home folder", "/Users/ann2/sms.db", "/Users/ann",
       "/Users/ann2/sms.db"},
      {"a path outside the home folder", "/Volumes/Backup/sms.db", "/Users/ann",
       "/Volumes/Backup/sms.db"},
      {"the folder above the home folder", "/Users", "/Users/ann", "/Users"},
      {"a root home folder, inside which everything would lie", "/tmp/sms.db", "/", "/tmp/sms.db"},
      {"a relative home folder", "/tmp/sms.db", "home", "/tmp/sms.db"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(homeRelativePath(row.path, row.home), row.expected);
  }
}

}  // namespace
}  // namespace wrenlow
