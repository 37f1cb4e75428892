#include "WrenlowMac/core/MessagesCompanionCoordinator.h"

#include "WrenlowMac/core/BackgroundTask.h"
#include "WrenlowMac/core/MessagesScanError.h"
#include "WrenlowMac/core/Observable.h"

#include <exception>
#include <utility>

namespace wrenlow {

struct MessagesCompanionCoordinator::State {
  std::shared_ptr<const MessagesActivityReading> reader;
  std::shared_ptr<Executor> mainExecutor;
  Clock now;

  Observable<MessagesAccessState> accessState{MessagesAccessState::checking};
  Observable<std::optional<MessagesScanSummary>> summary{std::nullopt};
  Observable<bool> isScanning{false};
  Observable<std::optional<std::string>> errorMessage{std::nullopt};
  Observable<int> selectedDays{kDefaultSelectedDays};
};

MessagesCompanionCoordinator::MessagesCompanionCoordinator(
    std::shared_ptr<const MessagesActivityReading> reader, std::shared_ptr<Executor> mainExecutor,
    Clock now)
    : m_state(std::make_shared<State>()) {
  m_state->reader = std::move(reader);
  m_state->mainExecutor = std::move(mainExecutor);
  m_state->now = std::move(now);
}

MessagesCompanionCoordinator::~MessagesCompanionCoordinator() = default;

MessagesAccessState MessagesCompanionCoordinator::accessState() const {
  return m_state->accessState.get();
}

const std::optional<MessagesScanSummary>& MessagesCompanionCoordinator::summary() const {
  return m_state->summary.get();
}

bool MessagesCompanionCoordinator::isScanning() const { return m_state->isScanning.get(); }

const std::optional<std::string>& MessagesCompanionCoordinator::errorMessage() const {
  return m_state->errorMessage.get();
}

int MessagesCompanionCoordinator::selectedDays() const { return m_state->selectedDays.get(); }

void MessagesCompanionCoordinator::setSelectedDays(int days) { m_state->selectedDays.set(days); }

const MessagesActivityReading& MessagesCompanionCoordinator::reader() const {
  return *m_state->reader;
}

Future<void> MessagesCompanionCoordinator::refreshAccess() {
  State& state = *m_state;
  if (state.isScanning.get()) return Future<void>::ready();
  state.accessState.set(MessagesAccessState::checking);
  state.errorMessage.set(std::nullopt);

  Promise<void> finished;
  const auto probe = BackgroundTask::run<MessagesAccessState>(
      TaskPriority::utility, [reader = state.reader] { return reader->checkAccess().get(); });
  // Two probes may overlap (the start-up probe and a button press); each writes its
  // answer when it arrives.
  probe.then(state.mainExecutor, [weak = std::weak_ptr<State>(m_state),
                                  finished](Future<MessagesAccessState> answer) mutable {
    if (const auto state = weak.lock()) {
      // A probe that could not run at all (no thread, a failing reader) reads as
      // unavailable rather than leaving the app checking forever.
      MessagesAccessState result = MessagesAccessState::unavailable;
      try {
        result = answer.get();
      } catch (...) {
      }
      state->accessState.set(result);
    }
    finished.setValue();
  });
  return finished.future();
}

Future<void> MessagesCompanionCoordinator::scan() {
  State& state = *m_state;
  // Tested and set here on the main thread with nothing in between, so two presses of
  // the scan command start one scan.
  if (state.accessState.get() != MessagesAccessState::ready || state.isScanning.get()) {
    return Future<void>::ready();
  }
  state.isScanning.set(true);
  state.errorMessage.set(std::nullopt);
  const int days = state.selectedDays.get();
  const aldercore::Instant now = state.now();

  const Future<MessagesScanSummary> result = [&] {
    try {
      return state.reader->scan(days, now);
    } catch (...) {
      return Future<MessagesScanSummary>::failed(std::current_exception());
    }
  }();

  Promise<void> finished;
  result.then(state.mainExecutor, [weak = std::weak_ptr<State>(m_state),
                                   finished](Future<MessagesScanSummary> outcome) mutable {
    if (const auto state = weak.lock()) {
      try {
        state->summary.set(outcome.get());
      } catch (...) {
        const std::optional<MessagesScanError> error = scanErrorOf(std::current_exception());
        // Any failure that is not one of the scan's own reads as a failed query.
        state->errorMessage.set(
            std::string(description(error.value_or(MessagesScanError::queryFailed))));
        if (error == MessagesScanError::accessRequired) {
          state->accessState.set(MessagesAccessState::needsFullDiskAccess);
        }
      }
      state->isScanning.set(false);
    }
    finished.setValue();
  });
  return finished.future();
}

Subscription MessagesCompanionCoordinator::observeAccessState(
    std::function<void(MessagesAccessState)> observer) {
  return m_state->accessState.subscribe(
      [observer = std::move(observer)](const MessagesAccessState& value) { observer(value); });
}

Subscription MessagesCompanionCoordinator::observeSummary(
    std::function<void(const std::optional<MessagesScanSummary>&)> observer) {
  return m_state->summary.subscribe(std::move(observer));
}

Subscription MessagesCompanionCoordinator::observeIsScanning(std::function<void(bool)> observer) {
  return m_state->isScanning.subscribe(
      [observer = std::move(observer)](const bool& value) { observer(value); });
}

Subscription MessagesCompanionCoordinator::observeErrorMessage(
    std::function<void(const std::optional<std::string>&)> observer) {
  return m_state->errorMessage.subscribe(std::move(observer));
}

Subscription MessagesCompanionCoordinator::observeSelectedDays(std::function<void(int)> observer) {
  return m_state->selectedDays.subscribe(
      [observer = std::move(observer)](const int& value) { observer(value); });
}

}  // namespace wrenlow
