#include "WrenlowMac/core/MessagesScanError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wrenlow {
namespace {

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
  EXPECT_EQ(scanFailureDetail(std::make_exception_ptr(makeScanFailure(
                MessagesScanError::accessRequired))),
            "");
}

}  // namespace
}  // namespace wrenlow
