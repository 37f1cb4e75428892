/*
 * Carries a scan's failure cases through the standard error machinery and back. A case becomes an
 * error code in one shared category, travels inside a MessagesScanFailure, and is recovered by
 * rethrowing the stored exception and matching its code. The text shown to the user depends only
 * on the case and platform; the technical detail travels separately on the exception.
 */
#include "WrenlowMac/core/MessagesScanError.h"

#include <string>

namespace wrenlow {
namespace {

class MessagesScanErrorCategory final : public std::error_category {
public:
  const char* name() const noexcept override { return "MessagesScanError"; }
  // A number that matches no case is still answered: it falls through the switch in `description`
  // to the general text at its end.
  std::string message(int value) const override {
    return std::string(description(static_cast<MessagesScanError>(value)));
  }
};

}  // namespace

std::string_view description(MessagesScanError error, Platform platform) {
  const bool macOS = platform == Platform::macOS;
  switch (error) {
    case MessagesScanError::accessRequired:
      return macOS ? "Solvane can\u2019t read Messages yet. Enable Full Disk Access, then try "
                     "again."
                   : "Solvane can\u2019t read Messages yet. Check that the Messages database "
                     "file can be read, then try again.";
    case MessagesScanError::databaseUnavailable:
      return macOS ? "Messages history isn\u2019t available on this Mac."
                   : "Messages history isn\u2019t available on this computer.";
    case MessagesScanError::unsupportedDatabase:
      return "This version of the Messages database isn\u2019t supported yet.";
    case MessagesScanError::queryFailed:
      // Shares the final return with values outside the enum. Having no `default` lets compilers
      // warn when a new case is not handled here.
      break;
  }
  return "Messages activity couldn\u2019t be summarized. No history was saved or sent.";
}

std::string_view description(MessagesScanError error) { return description(error, kThisPlatform); }

const std::error_category& messagesScanErrorCategory() {
  // Error categories compare by address, so every code must refer to this one instance. It is
  // built on first use, and that initialization is thread-safe.
  static const MessagesScanErrorCategory category;
  return category;
}

std::error_code make_error_code(MessagesScanError error) {
  return {static_cast<int>(error), messagesScanErrorCategory()};
}

// The detail is not passed to the base class, so what() does not include it; scanFailureDetail
// reads it.
MessagesScanFailure::MessagesScanFailure(MessagesScanError error, std::string_view detail)
    : std::system_error(make_error_code(error)), m_detail(detail) {}

MessagesScanFailure makeScanFailure(MessagesScanError error, std::string_view detail) {
  return MessagesScanFailure(error, detail);
}

std::optional<MessagesScanError> scanErrorOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const std::system_error& failure) {
    // The number alone is ambiguous: 1 is accessRequired here but EPERM in the generic category.
    if (failure.code().category() == messagesScanErrorCategory()) {
      // Matching against the listed cases instead of casting makes an unknown number yield nothing
      // rather than an invalid enum value.
      for (const MessagesScanError candidate : aldercore::allCases<MessagesScanError>()) {
        if (static_cast<int>(candidate) == failure.code().value()) return candidate;
      }
    }
  } catch (...) {
  }
  return std::nullopt;
}

std::string scanFailureDetail(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    // Narrower than scanErrorOf: a plain std::system_error in this category has a case but gives
    // an empty detail.
    std::rethrow_exception(error);
  } catch (const MessagesScanFailure& failure) {
    return failure.detail();
  } catch (...) {
  }
  return {};
}

}  // namespace wrenlow
