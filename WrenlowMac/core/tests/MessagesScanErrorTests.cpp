#include "WrenlowMac/core/MessagesScanError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace wrenlow {
namespace {

TEST(MessagesScanError, EachCaseHasItsFixedTextOnEachSystem) {
  struct Row {
    std::string name;
    MessagesScanError error;
    Platform platform;
    std::string text;
  };
  const Row rows[] = {
      {"on macOS an unreadable database asks for Full Disk Access",
       MessagesScanError::accessRequired, Platform::macOS,
       "Solvane can\u2019t read Messages yet. Enable Full Disk Access, then try again."},
      {"elsewhere an unreadable database asks to check the file, as there is no Full Disk Access",
       MessagesScanError::accessRequired, Platform::otherSystem,
       "Solvane can\u2019t read Messages yet. Check that the Messages database file can be read, "
       "then try again."},
      {"on macOS a database that cannot be opened is not available on this Mac",
       MessagesScanError::databaseUnavailable, Platform::macOS,
       "Messages history isn\u2019t available on this Mac."},
      {"elsewhere it is not available on this computer", MessagesScanError::databaseUnavailable,
       Platform::otherSystem, "Messages history isn\u2019t available on this computer."},
      {"on macOS another layout is not supported yet", MessagesScanError::unsupportedDatabase,
       Platform::macOS, "This version of the Messages database isn\u2019t supported yet."},
      {"elsewhere the same text, which names no system", MessagesScanError::unsupportedDatabase,
       Platform::otherSystem, "This version of the Messages database isn\u2019t supported yet."},
      {"on macOS a failed query saved and sent nothing", MessagesScanError::queryFailed,
       Platform::macOS,
       "Messages activity couldn\u2019t be summarized. No history was saved or sent."},
      {"elsewhere the same text", MessagesScanError::queryFailed, Platform::otherSystem,
       "Messages activity couldn\u2019t be summarized. No history was saved or sent."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(description(row.error, row.platform), row.text);
  }
}

TEST(MessagesScanError, AFailureReadsAsTheTextOfTheSystemItRunsOn) {
  const std::string accessText =
      kThisPlatform == Platform::macOS
          ? "Solvane can\u2019t read Messages yet. Enable Full Disk Access, then try again."
          : "Solvane can\u2019t read Messages yet. Check that the Messages database file can be "
            "read, then try again.";
  EXPECT_EQ(description(MessagesScanError::accessRequired), accessText);
  EXPECT_EQ(makeScanFailure(MessagesScanError::accessRequired).code().message(), accessText);
}

TEST(MessagesScanError, AFailureCarriesItsCaseAndItsDetailThroughAnExceptionPointer) {
  const std::exception_ptr failure = std::make_exception_ptr(
      makeScanFailure(MessagesScanError::queryFailed, "database is locked"));
  EXPECT_EQ(scanErrorOf(failure), MessagesScanError::queryFailed);
  EXPECT_EQ(scanFailureDetail(failure), "database is locked");

  try {
    throw makeScanFailure(MessagesScanError::unsupportedDatabase, "no such table: message");
  } catch (const std::system_error& caught) {
    EXPECT_EQ(caught.code(), make_error_code(MessagesScanError::unsupportedDatabase));
    EXPECT_EQ(scanFailureDetail(std::current_exception()), "no such table: message");
  }
}

TEST(MessagesScanError, OtherFailuresCarryNoDetail) {
  EXPECT_EQ(scanFailureDetail(nullptr), "");
  EXPECT_EQ(scanFailureDetail(std::make_exception_ptr(std::runtime_error("disk I/O error"))), "");
  EXPECT_EQ(scanFailureDetail(
                std::make_exception_ptr(makeScanFailure(MessagesScanError::accessRequired))),
            "");
}

}  // namespace
}  // namespace wrenlow
