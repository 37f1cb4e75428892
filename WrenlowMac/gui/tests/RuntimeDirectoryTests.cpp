#include "WrenlowMac/core/Platform.h"
#include "WrenlowMac/gui/RuntimeDirectory.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace wrenlow {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

// The runtime and temporary-folder variables as a test finds them, put back after it.
class RuntimeDirectoryTest : public ::testing::Test {
public:
  void SetUp() override {
    if (kThisPlatform == Platform::macOS) GTEST_SKIP() << "Qt on macOS does not use the variable";
    ASSERT_TRUE(temporary.isValid());
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("TMPDIR", temporary.path().toLocal8Bit().constData(), 1);
  }
  void TearDown() override {
    restore("XDG_RUNTIME_DIR", savedRuntime);
    restore("TMPDIR", savedTemporary);
  }

  // The session folder a login would have given; the fallback is used only without it.
  static bool sessionFolderIsPrivate() {
    struct stat status {};
    const std::string session = "/run/user/" + std::to_string(::getuid());
    return ::stat(session.c_str(), &status) == 0 && status.st_uid == ::getuid() &&
           (status.st_mode & 0777) == 0700;
  }

  std::optional<std::string> savedRuntime = variable("XDG_RUNTIME_DIR");
  std::optional<std::string> savedTemporary = variable("TMPDIR");
  QTemporaryDir temporary;
};

TEST_F(RuntimeDirectoryTest, WithoutOneItPointsQtAtAPrivateFolderOfTheUsers) {
  provideRuntimeDirectory();
  const std::optional<std::string> chosen = variable("XDG_RUNTIME_DIR");
  ASSERT_TRUE(chosen);
  struct stat status {};
  ASSERT_EQ(::stat(chosen->c_str(), &status), 0) << *chosen;
  EXPECT_EQ(status.st_uid, ::getuid());
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  if (!sessionFolderIsPrivate()) {
    EXPECT_EQ(std::filesystem::path(*chosen).parent_path(),
              std::filesystem::path(temporary.path().toStdString()));
    EXPECT_EQ(std::filesystem::path(*chosen).filename().string().rfind("runtime-", 0), 0u);
  }
}

TEST_F(RuntimeDirectoryTest, AFolderOthersCanReadIsNotTakenAndOneAlreadySetIsKept) {
  if (sessionFolderIsPrivate()) GTEST_SKIP() << "the session's own folder is used here";
  // Make the fallback first, open to everyone: Qt's own warning about it must stand.
  provideRuntimeDirectory();
  const std::optional<std::string> fallback = variable("XDG_RUNTIME_DIR");
  ASSERT_TRUE(fallback);
  ASSERT_EQ(::chmod(fallback->c_str(), 0755), 0);
  ::unsetenv("XDG_RUNTIME_DIR");
  provideRuntimeDirectory();
  EXPECT_EQ(variable("XDG_RUNTIME_DIR"), std::nullopt);

  ::setenv("XDG_RUNTIME_DIR", "/somewhere/else", 1);
  provideRuntimeDirectory();
  EXPECT_EQ(variable("XDG_RUNTIME_DIR"), "/somewhere/else");
}

}  // namespace
}  // namespace wrenlow
