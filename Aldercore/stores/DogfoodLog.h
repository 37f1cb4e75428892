#pragma once

#include "Aldercore/classification/ShadowDay.h"
#include "Aldercore/classification/ShadowSummary.h"
#include "Aldercore/platform/Environment.h"
#include "Aldercore/platform/SerialExecutor.h"
#include "Aldercore/stores/DogfoodLogEvent.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace aldercore {

// A log of classifier results, shadow-classifier results and self-reports, for comparing
// the classifiers with what the person reported. It is the file "dogfood-log.jsonl" in
// the app group's container: one JSON event per line, ISO 8601 dates, rewritten whole
// (and atomically) on every change. Each day keeps one classifier and one shadow event,
// the latest; every self-report is kept.
//
// The operations of one log run one at a time in the order they were called, on the
// log's own thread; each returns at once with a future of its result. None fails: without
// a container the log is empty and logging does nothing; a line that is not UTF-8 or does
// not decode is skipped (and dropped by the next rewrite); a file that cannot be read at
// all reads as empty and is never overwritten; a failed write prints one line,
// "[DogfoodLog] write failed: " and the error, and leaves the file as it was. Logs on one
// file (the group's programs, or two objects in one) take turns: each operation holds an
// advisory lock on "dogfood-log.jsonl.lock" beside the log while it runs, so no rewrite
// undoes another's change, and first removes the temporary files a rewrite killed midway
// left. A lock that another program keeps for more than five seconds is not waited for
// longer: the operation then runs without it, as a whole-file rewrite that stays atomic.
class DogfoodLog {
public:
  using Event = DogfoodLogEvent;

  static constexpr std::string_view fileName = "dogfood-log.jsonl";
  static constexpr std::string_view lockFileName = "dogfood-log.jsonl.lock";

  // The log of this process's app group (AppGroup::identifier()), created on first use.
  static DogfoodLog& shared();

  // The log in the container of `appGroupIdentifier` among the world's locations, which
  // is created (mode 0700) when missing; without a container (no home, an identifier that
  // is not a plain folder name, a folder that cannot be made) `fileURL` is absent. The
  // world's files, clock and diagnostic line are the log's.
  explicit DogfoodLog(std::string_view appGroupIdentifier,
                      const Environment& environment = Environment::standard());
  // Finishes the operations already called.
  ~DogfoodLog();
  DogfoodLog(const DogfoodLog&) = delete;
  DogfoodLog& operator=(const DogfoodLog&) = delete;

  const std::optional<std::filesystem::path>& fileURL() const { return m_fileURL; }

  // Replaces the day's classifier event (every one for exactly that day key) with a new
  // one at the end of the log.
  std::future<void> logClassifier(std::string date, BipolarState state, std::int64_t confidence);
  // As `logClassifier`, for the day's shadow event.
  std::future<void> logShadow(std::string date, BipolarState state, std::int64_t confidence);
  // Appends a self-report; several per day are kept.
  std::future<void> logSelfReport(std::string date, BipolarState state,
                                  std::optional<std::string> source);

  // Every event that reads, in file order.
  std::future<std::vector<Event>> allEvents();

  // One day per day key with a shadow event, ascending: the latest shadow event's state
  // and, when the day has one, the latest self-report's state as its label. On equal
  // timestamps the earlier line wins. Pure; reads no file.
  static std::vector<ShadowDay> shadowDays(std::span<const Event> events);

  // ShadowEvaluator::evaluate over `shadowDays` of every event.
  std::future<ShadowSummary> shadowSummary();

  // Pairs of an elevated self-report (mixed episode, mania or hypomania) and a euthymic
  // classifier event logged at most 48 hours apart, either way; every pair counts.
  std::future<std::int64_t> missedElevationCount();

  // The events as JSON lines joined by line feeds, without a final one ("" when empty).
  // (`export` is a C++ keyword.)
  std::future<std::string> exportText();

  // Deletes the file; the next log operation creates it again.
  std::future<void> clear();

private:
  struct ReadResult;

  ReadResult readAllEvents() const;
  void writeAllEvents(const std::vector<Event>& events) const;
  void log(Event event, bool replacesTheDay);
  void rewriteWith(Event event, bool replacesTheDay);
  void printDiagnostic(const std::string& error) const;
  // Runs `work` holding the lock on the log's file, after removing what killed rewrites left.
  template <class Work>
  auto withFileLocked(Work work) const;

  Environment m_environment;
  std::optional<std::filesystem::path> m_fileURL;
  // Last, so it finishes its work before the members that work uses go away.
  SerialExecutor m_executor;
};

}  // namespace aldercore
