// Drives the real window, offscreen, through scans of a Messages database while a 5 ms
// timer runs on the GUI thread, and reports the longest gaps between its ticks: while
// the scan runs (the database work is on its own thread, so the window must stay
// responsive) and when the summary lands (the tiles and rows are redrawn). A gap over
// 16 ms is a frame missed at 60 Hz.
//   wrenlow-window-bench DATABASE [ROUNDS]
// Run by bench/window/run-window-benchmark.sh; not part of the test suite.
#include "WrenlowMac/core/MessagesCompanionCoordinator.h"
#include "WrenlowMac/core/MessagesDatabaseReader.h"
#include "WrenlowMac/gui/CompanionMainWindow.h"
#include "WrenlowMac/gui/RuntimeDirectory.h"
#include "WrenlowMac/gui/ScanMemory.h"
#include "WrenlowMac/gui/UrlOpener.h"
#include "WrenlowMac/gui/WrenlowMacApp.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QLocale>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

class NoUrlOpener final : public wrenlow::UrlOpener {
public:
  bool open(const QUrl&) override { return false; }
};

// How long after the summary lands the redrawing still counts as landing.
constexpr qint64 kLandingNanoseconds = 300'000'000;

// Runs the GUI thread's event loop for `milliseconds`, or until `done` (checked after
// each event the loop handles) becomes true. Unlike QTest::qWaitFor, which sleeps
// between its checks, nothing here keeps the event loop from running.
bool runEventLoop(int milliseconds, const std::function<bool()>& done = {}) {
  QEventLoop loop;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(milliseconds);
  QTimer check;
  if (done) {
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (done()) loop.quit();
    });
    check.start(1);
  }
  if (!done || !done()) loop.exec();
  return !done || done();
}

// The application, timing every event it hands out, so a round can name the event that
// held the GUI thread longest.
class TimingApplication final : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    // Only the outermost event counts: an event sent while handling another is part of it.
    if (m_depth++ > 0) {
      const bool handled = QApplication::notify(receiver, event);
      --m_depth;
      return handled;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = threadCpuMilliseconds();
    const int type = event->type();
    const QByteArray receiverName = receiver->metaObject()->className();
    const bool handled = QApplication::notify(receiver, event);
    const double milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (milliseconds > slowest.milliseconds) {
      slowest = {milliseconds, threadCpuMilliseconds() - cpuBefore, type, receiverName};
    }
    --m_depth;
    return handled;
  }

  // The time this thread ran, which leaves out the time other programs held the
  // processor: a gap much longer than it was the machine's, not the window's.
  static double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  }

  struct Slowest {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    int type = 0;
    QByteArray receiver;
  } slowest;

private:
  int m_depth = 0;
};

struct Round {
  double scanMilliseconds = 0;
  double longestWhileScanning = 0;
  double longestWhenLanding = 0;
  // How much of the GUI thread's running time the longest gaps held.
  double runningWhileScanning = 0;
  double runningWhenLanding = 0;
  int ticks = 0;
  TimingApplication::Slowest slowestLanding;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // As the app does (main.cpp): freed memory goes back to the system off the GUI thread,
  // and a session without XDG_RUNTIME_DIR gets its private runtime folder, so Qt does not
  // warn.
  wrenlow::ScanMemory::holdFreedMemory();
  wrenlow::provideRuntimeDirectory();
  TimingApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: wrenlow-window-bench DATABASE [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  wrenlow::WrenlowMacApp::Options options;
  options.reader =
      std::make_shared<wrenlow::MessagesDatabaseReader>(std::filesystem::path(argv[1]));
  options.urlOpener = std::make_shared<NoUrlOpener>();
  options.systemTrayAvailable = false;
  options.quit = [] {};
  wrenlow::WrenlowMacApp app(std::move(options));
  wrenlow::MessagesCompanionCoordinator& coordinator = app.coordinator();
  app.openMainWindow();
  if (!QTest::qWaitForWindowExposed(app.mainWindow()) || !runEventLoop(30000, [&] {
        return coordinator.accessState() == wrenlow::MessagesAccessState::ready;
      })) {
    std::fprintf(stderr, "The database at %s cannot be read\n", argv[1]);
    return 1;
  }
  coordinator.setSelectedDays(365);

  QElapsedTimer clock;
  clock.start();
  qint64 lastTick = 0;
  double lastTickCpu = 0;
  qint64 landedAt = -1;
  bool scanning = false;
  Round current;
  std::vector<Round> results;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const double cpu = TimingApplication::threadCpuMilliseconds();
    const double gap = static_cast<double>(now - lastTick) / 1e6;
    const double running = cpu - lastTickCpu;
    lastTick = now;
    lastTickCpu = cpu;
    ++current.ticks;
    // A gap belongs to the landing when the summary arrived inside it or shortly before.
    if (landedAt >= 0 && now - landedAt <= kLandingNanoseconds) {
      if (gap > current.longestWhenLanding) {
        current.longestWhenLanding = gap;
        current.runningWhenLanding = running;
      }
    } else if (scanning && gap > current.longestWhileScanning) {
      current.longestWhileScanning = gap;
      current.runningWhileScanning = running;
    }
  });
  const wrenlow::Subscription landing = coordinator.observeSummary(
      [&](const std::optional<wrenlow::MessagesScanSummary>&) { landedAt = clock.nsecsElapsed(); });
  // After the first round the column is scrolled to the activity chart, so later scans
  // land on a window that shows (and repaints) it.
  const auto showChart = [&] {
    auto* area = app.mainWindow()->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    auto* chart = app.mainWindow()->findChild<QWidget*>(QStringLiteral("activityChart"));
    if (area && chart && chart->isVisible()) area->ensureWidgetVisible(chart, 0, 0);
  };

  for (int round = 0; round < rounds; ++round) {
    current = Round{};
    landedAt = -1;
    lastTick = clock.nsecsElapsed();
    lastTickCpu = TimingApplication::threadCpuMilliseconds();
    ticker.start();
    // Let the timer settle before the scan starts.
    runEventLoop(100);
    const qint64 started = clock.nsecsElapsed();
    scanning = true;
    application.slowest = {};
    app.scanAction()->trigger();
    if (!runEventLoop(600000, [&] { return !coordinator.isScanning(); })) {
      std::fprintf(stderr, "The scan did not end\n");
      return 1;
    }
    current.scanMilliseconds = static_cast<double>(clock.nsecsElapsed() - started) / 1e6;
    scanning = false;
    runEventLoop(static_cast<int>(kLandingNanoseconds / 1'000'000) + 50);
    current.slowestLanding = application.slowest;
    ticker.stop();
    if (coordinator.errorMessage()) {
      std::fprintf(stderr, "The scan failed: %s\n", coordinator.errorMessage()->c_str());
      return 1;
    }
    results.push_back(current);
    showChart();
    runEventLoop(50);
    std::printf(
        "round %d: scan %.0f ms, %zu days; longest gap while scanning %.1f ms "
        "(%.1f ms running), when the summary lands %.1f ms (%.1f ms running); "
        "slowest event: type %d to %s, %.1f ms (%.1f ms running)\n",
        round + 1, current.scanMilliseconds, coordinator.summary()->daily.size(),
        current.longestWhileScanning, current.runningWhileScanning, current.longestWhenLanding,
        current.runningWhenLanding, current.slowestLanding.type,
        current.slowestLanding.receiver.constData(), current.slowestLanding.milliseconds,
        current.slowestLanding.cpuMilliseconds);
  }
  double worstScanning = 0, worstLanding = 0, worstScanningRunning = 0, worstLandingRunning = 0;
  for (const Round& r : results) {
    worstScanning = std::max(worstScanning, r.longestWhileScanning);
    worstLanding = std::max(worstLanding, r.longestWhenLanding);
    worstScanningRunning = std::max(worstScanningRunning, r.runningWhileScanning);
    worstLandingRunning = std::max(worstLandingRunning, r.runningWhenLanding);
  }
  std::printf(
      "worst over %d rounds: while scanning %.1f ms (%.1f ms running), when the "
      "summary lands %.1f ms (%.1f ms running)\n",
      rounds, worstScanning, worstScanningRunning, worstLanding, worstLandingRunning);
  return 0;
}
