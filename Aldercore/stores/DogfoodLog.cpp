#include "Aldercore/stores/DogfoodLog.h"

#include "Aldercore/classification/ShadowEvaluator.h"
#include "Aldercore/platform/AppGroup.h"
#include "Aldercore/stores/DogfoodLogAnalysis.h"
#include "Aldercore/stores/StoredJSON.h"

#include <unicode/utf8.h>

#include <chrono>
#include <system_error>

namespace aldercore {
namespace {

using Event = DogfoodLog::Event;

// Long enough for another program's rewrite of a large log, short enough that a program
// that stopped while holding the lock holds up no one for long.
constexpr std::chrono::seconds kLockWait{5};

constexpr StoredJSON<Event> kStoredEvent(DateCodingStrategy::iso8601);

bool isUTF8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t i = 0; i < length;) {
    UChar32 character = 0;
    U8_NEXT(bytes, i, length, character);
    if (character < 0) return false;
  }
  return true;
}

// The lines that encode, in order; an event that cannot be written is left out.
std::vector<std::string> encodedLines(const std::vector<Event>& events) {
  std::vector<std::string> lines;
  lines.reserve(events.size());
  for (const Event& event : events) {
    try {
      lines.push_back(kStoredEvent.encodeText(event));
    } catch (const EncodingError&) {
    }
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

struct DogfoodLog::ReadResult {
  std::vector<Event> events;
  // Why the file could not be read at all; the events are then empty.
  std::optional<std::string> failure;
};

DogfoodLog& DogfoodLog::shared() {
  static DogfoodLog log(AppGroup::identifier());
  return log;
}

DogfoodLog::DogfoodLog(std::string_view appGroupIdentifier, const Environment& environment)
    : m_environment(environment) {
  const auto container = m_environment.locations.containerDirectory(appGroupIdentifier);
  if (container && m_environment.fileSystem->createDirectories(*container)) {
    m_fileURL = *container / fileName;
  }
}

DogfoodLog::~DogfoodLog() = default;

template <class Work>
auto DogfoodLog::withFileLocked(Work work) const {
  std::unique_ptr<FileSystem::Lock> lock;
  if (m_fileURL) {
    lock = m_environment.fileSystem->lockFile(m_fileURL->parent_path() / lockFileName, kLockWait);
    // Under the lock no other rewrite runs, so every temporary of the log's is left over.
    if (lock) m_environment.fileSystem->removeLeftoverTemporaries(*m_fileURL);
  }
  return work();
}

DogfoodLog::ReadResult DogfoodLog::readAllEvents() const {
  ReadResult result;
  if (!m_fileURL) return result;
  std::optional<std::string> contents;
  try {
    contents = m_environment.fileSystem->readFile(*m_fileURL);
  } catch (const std::system_error& error) {
    result.failure = error.what();
    return result;
  }
  if (!contents) return result;

  // Line by line, so that one bad byte costs one line, not the whole log.
  std::string_view rest = *contents;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (line.empty() || !isUTF8(line)) continue;
    if (auto event = kStoredEvent.decode(line)) result.events.push_back(std::move(*event));
  }
  return result;
}

void DogfoodLog::writeAllEvents(const std::vector<Event>& events) const {
  std::string text = joined(encodedLines(events));
  text += '\n';
  try {
    m_environment.fileSystem->replaceFile(*m_fileURL, text);
  } catch (const std::system_error& error) {
    printDiagnostic(error.what());
  }
}

void DogfoodLog::printDiagnostic(const std::string& error) const {
  m_environment.printLine("[DogfoodLog] write failed: " + error);
}

void DogfoodLog::log(Event event, bool replacesTheDay) {
  if (!m_fileURL) return;
  withFileLocked([&] { rewriteWith(std::move(event), replacesTheDay); });
}

void DogfoodLog::rewriteWith(Event event, bool replacesTheDay) {
  ReadResult read = readAllEvents();
  if (read.failure) {
    // Rewriting now would replace everything in the file with this one event.
    printDiagnostic(*read.failure + "; the log was left as it was");
    return;
  }
  if (replacesTheDay) {
    std::erase_if(read.events, [&](const Event& logged) {
      return logged.kind == event.kind && logged.date == event.date;
    });
  }
  read.events.push_back(std::move(event));
  writeAllEvents(read.events);
}

std::future<void> DogfoodLog::logClassifier(std::string date, BipolarState state,
                                            std::int64_t confidence) {
  return m_executor.submit([this, date = std::move(date), state, confidence] {
    log({.timestamp = m_environment.now(),
         .kind = Event::Kind::classifier,
         .date = date,
         .stateRaw = std::string(rawValue(state)),
         .confidence = confidence},
        true);
  });
}

std::future<void> DogfoodLog::logShadow(std::string date, BipolarState state,
                                        std::int64_t confidence) {
  return m_executor.submit([this, date = std::move(date), state, confidence] {
    log({.timestamp = m_environment.now(),
         .kind = Event::Kind::shadow,
         .date = date,
         .stateRaw = std::string(rawValue(state)),
         .confidence = confidence},
        true);
  });
}

std::future<void> DogfoodLog::logSelfReport(std::string date, BipolarState state,
                                            std::optional<std::string> source) {
  return m_executor.submit([this, date = std::move(date), state, source = std::move(source)] {
    log({.timestamp = m_environment.now(),
         .kind = Event::Kind::selfReport,
         .date = date,
         .stateRaw = std::string(rawValue(state)),
         .source = source},
        false);
  });
}

std::future<std::vector<Event>> DogfoodLog::allEvents() {
  return m_executor.submit(
      [this] { return withFileLocked([this] { return readAllEvents(); }).events; });
}

std::vector<ShadowDay> DogfoodLog::shadowDays(std::span<const Event> events) {
  return DogfoodLogAnalysis::shadowDays(events);
}

std::future<ShadowSummary> DogfoodLog::shadowSummary() {
  return m_executor.submit([this] {
    const std::vector<Event> events = withFileLocked([this] { return readAllEvents(); }).events;
    const std::vector<ShadowDay> days = shadowDays(events);
    return ShadowEvaluator::evaluate(days);
  });
}

std::future<std::int64_t> DogfoodLog::missedElevationCount() {
  return m_executor.submit([this]() -> std::int64_t {
    const std::vector<Event> events = withFileLocked([this] { return readAllEvents(); }).events;
    return DogfoodLogAnalysis::missedElevationCount(events);
  });
}

std::future<std::string> DogfoodLog::exportText() {
  return m_executor.submit([this] {
    return joined(encodedLines(withFileLocked([this] { return readAllEvents(); }).events));
  });
}

std::future<void> DogfoodLog::clear() {
  return m_executor.submit([this] {
    if (m_fileURL)
      withFileLocked([this] { return m_environment.fileSystem->removeFile(*m_fileURL); });
  });
}

}  // namespace aldercore
