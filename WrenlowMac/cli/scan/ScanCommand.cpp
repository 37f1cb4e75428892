#include "WrenlowMac/cli/scan/ScanCommand.h"

#include "Aldercore/foundations/ISO8601.h"
#include "WrenlowMac/core/ManualExecutor.h"
#include "WrenlowMac/core/MessagesCompanionCoordinator.h"
#include "WrenlowMac/core/MessagesDatabaseReader.h"
#include "WrenlowMac/core/MessagesScanError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <ostream>
#include <system_error>

namespace wrenlow::ScanCommand {
namespace {

constexpr std::string_view kHelp =
    "Summarizes the Messages activity of this Mac, day by day, without saving or sending\n"
    "anything: for each day with messages, how many were sent and received, in how many\n"
    "conversations, how many late at night (local hours 0 to 4) and their average length.\n"
    "Message texts are never read; only counts, lengths and times are.\n"
    "\n"
    "  --days N         the window, 1 to 365 days back from now (default 90)\n"
    "  --json           print one JSON object instead of a table\n"
    "  --database PATH  the Messages database (default ~/Library/Messages/chat.db)\n"
    "  --now INSTANT    the instant the window ends at, in ISO 8601 such as\n"
    "                   2025-03-31T10:00:00Z (default the current time)\n"
    "  --help           show this text\n"
    "\n"
    "Exit status: 0 when the scan ran, 1 when Messages cannot be read or the scan\n"
    "failed, 2 when the command line is wrong.\n";

std::optional<int> parseDays(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Numbers in our texts never depend on the process locale.
template <class Number>
std::string numberText(Number value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string oneDecimal(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, 1);
  return std::string(buffer.data(), result.ptr);
}

std::string rightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string instantText(aldercore::Instant instant) {
  return aldercore::ISO8601::format(instant).value_or(
      numberText(instant.secondsSinceReferenceDate) + " s after 2001-01-01T00:00:00Z");
}

}  // namespace

std::variant<Options, UsageError> parseArguments(const std::vector<std::string_view>& arguments) {
  Options options;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view argument = arguments[index];
    const auto value = [&]() -> std::optional<std::string_view> {
      if (index + 1 >= arguments.size()) return std::nullopt;
      return arguments[++index];
    };
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--days") {
      const auto text = value();
      if (!text) return UsageError{"--days needs a number of days"};
      const auto days = parseDays(*text);
      if (!days || *days < MessagesDatabaseReader::kMinimumDays ||
          *days > MessagesDatabaseReader::kMaximumDays) {
        return UsageError{"--days takes a whole number from 1 to 365, not \"" + std::string(*text) +
                          "\""};
      }
      options.days = *days;
    } else if (argument == "--database") {
      const auto text = value();
      if (!text || text->empty()) return UsageError{"--database needs a path"};
      options.database = std::filesystem::path(*text);
    } else if (argument == "--now") {
      const auto text = value();
      if (!text) return UsageError{"--now needs an ISO 8601 instant"};
      const auto now = aldercore::ISO8601::parseInstant(*text);
      if (!now) {
        return UsageError{"--now takes an ISO 8601 instant such as 2025-03-31T10:00:00Z, not \"" +
                          std::string(*text) + "\""};
      }
      options.now = *now;
    } else {
      return UsageError{"unknown argument \"" + std::string(argument) + "\""};
    }
  }
  return options;
}

nlohmann::ordered_json summaryJSON(const MessagesScanSummary& summary) {
  nlohmann::ordered_json daily = nlohmann::ordered_json::array();
  for (const MessageDayAggregate& day : summary.daily) {
    nlohmann::ordered_json entry;
    entry["date"] = day.date;
    entry["sentCount"] = day.sentCount;
    entry["receivedCount"] = day.receivedCount;
    entry["activeConversationCount"] = day.activeConversationCount;
    entry["lateNightCount"] = day.lateNightCount;
    if (day.averageMessageLength) entry["averageMessageLength"] = *day.averageMessageLength;
    daily.push_back(std::move(entry));
  }
  nlohmann::ordered_json document;
  document["requestedDays"] = summary.requestedDays;
  const auto scannedAt = aldercore::ISO8601::format(summary.scannedAt);
  document["scannedAt"] = scannedAt ? nlohmann::ordered_json(*scannedAt) : nullptr;
  document["daily"] = std::move(daily);
  return document;
}

std::string summaryTable(const MessagesScanSummary& summary) {
  std::int64_t sent = 0;
  std::int64_t received = 0;
  std::int64_t lateNight = 0;
  for (const MessageDayAggregate& day : summary.daily) {
    sent += day.sentCount;
    received += day.receivedCount;
    lateNight += day.lateNightCount;
  }
  std::string text = "Messages activity over " + numberText(summary.requestedDays) +
                     (summary.requestedDays == 1 ? " day" : " days") + " up to " +
                     instantText(summary.scannedAt) + "\n";
  text += "Active days: " + numberText(summary.daily.size()) + "  Sent: " + numberText(sent) +
          "  Received: " + numberText(received) + "  Late night: " + numberText(lateNight) + "\n";
  if (summary.daily.empty()) {
    return text + "No Messages activity was found in the selected window.\n";
  }
  const auto row = [](std::string date, std::string sentText, std::string receivedText,
                      std::string conversations, std::string late, std::string average) {
    date.resize(std::max<std::size_t>(date.size(), 12), ' ');
    return date + rightAligned(sentText, 6) + rightAligned(receivedText, 10) +
           rightAligned(conversations, 15) + rightAligned(late, 12) + rightAligned(average, 16) +
           "\n";
  };
  text += '\n';
  text += row("Date", "Sent", "Received", "Conversations", "Late night", "Average length");
  for (const MessageDayAggregate& day : summary.daily) {
    text += row(day.date, numberText(day.sentCount), numberText(day.receivedCount),
                numberText(day.activeConversationCount), numberText(day.lateNightCount),
                day.averageMessageLength ? oneDecimal(*day.averageMessageLength) : "-");
  }
  return text;
}

int run(const std::vector<std::string_view>& arguments, std::ostream& out, std::ostream& err) {
  const auto parsed = parseArguments(arguments);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "wrenlow-scan: " << usage->message << "\n" << kUsage << "\n";
    return kUsageFailure;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    out << kUsage << "\n\n" << kHelp;
    return out.flush() ? kSuccess : kFailure;
  }

  // The same reader and coordinator as the app, with this thread as the main thread.
  auto mainThread = std::make_shared<ManualExecutor>();
  MessagesCompanionCoordinator coordinator(
      std::make_shared<MessagesDatabaseReader>(options.database), mainThread,
      [now = options.now] { return now.value_or(aldercore::Instant::now()); });

  const Future<void> probe = coordinator.refreshAccess();
  mainThread->runUntil([&] { return probe.isReady(); }, std::chrono::hours(24));
  switch (coordinator.accessState()) {
    case MessagesAccessState::needsFullDiskAccess:
      err << description(MessagesScanError::accessRequired) << "\n";
      return kFailure;
    case MessagesAccessState::unavailable:
    case MessagesAccessState::checking:
      err << description(MessagesScanError::databaseUnavailable) << "\n";
      return kFailure;
    case MessagesAccessState::ready:
      break;
  }

  coordinator.setSelectedDays(options.days);
  const Future<void> scan = coordinator.scan();
  mainThread->runUntil([&] { return scan.isReady(); }, std::chrono::hours(24));
  if (coordinator.errorMessage() || !coordinator.summary()) {
    err << coordinator.errorMessage().value_or(
               std::string(description(MessagesScanError::queryFailed)))
        << "\n";
    return kFailure;
  }

  if (options.json) {
    out << summaryJSON(*coordinator.summary()).dump() << "\n";
  } else {
    out << summaryTable(*coordinator.summary());
  }
  // A result that never reached its reader is not a success.
  if (!out.flush()) {
    err << "wrenlow-scan: the result could not be written\n";
    return kFailure;
  }
  return kSuccess;
}

}  // namespace wrenlow::ScanCommand
