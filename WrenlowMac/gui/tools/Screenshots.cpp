// Renders the companion window offscreen in each of its states, in the light and the
// dark palette, to PNG files for people to look at:
//   wrenlow-gui-screenshots [output folder]
// The pictures are for review, not assertions. Data comes from a scripted reader, so
// no Messages database is read.
#include "WrenlowMac/core/MessagesCompanionCoordinator.h"
#include "WrenlowMac/core/testsupport/ScriptedMessagesReader.h"
#include "WrenlowMac/gui/CompanionPalette.h"
#include "WrenlowMac/gui/MessagesCompanionRootView.h"
#include "WrenlowMac/gui/QtMainThreadExecutor.h"
#include "WrenlowMac/gui/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLocale>
#include <QScrollArea>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using wrenlow::MessageDayAggregate;
using wrenlow::MessagesAccessState;
using wrenlow::MessagesCompanionCoordinator;
using wrenlow::MessagesScanSummary;
using wrenlow::testsupport::ScriptedMessagesReader;

// 2025-03-31 10:00 UTC.
const aldercore::Instant kNow = aldercore::Instant::fromSecondsSinceReferenceDate(765108000.0);

class NoUrlOpener final : public wrenlow::UrlOpener {
public:
  bool open(const QUrl&) override { return false; }
};

// A plausible quarter: activity on most days, heavier at weekends, a few late nights.
MessagesScanSummary sampleSummary() {
  MessagesScanSummary summary{90, kNow, {}};
  for (int index = 0; index < 90; ++index) {
    if (index % 7 == 3 || index % 11 == 5) continue;
    const int month = index < 31 ? 1 : (index < 59 ? 2 : 3);
    const int dayOfMonth = index < 31 ? index + 1 : (index < 59 ? index - 30 : index - 58);
    char date[11];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", month, dayOfMonth);
    MessageDayAggregate day;
    day.date = date;
    day.sentCount = 12 + (index * 37) % 41;
    day.receivedCount = 18 + (index * 53) % 67;
    day.activeConversationCount = 2 + index % 6;
    day.lateNightCount = index % 5 == 0 ? 1 + index % 4 : 0;
    day.averageMessageLength = 30.0 + index % 20;
    summary.daily.push_back(day);
  }
  return summary;
}

struct Scene {
  std::unique_ptr<MessagesCompanionCoordinator> coordinator;
  std::unique_ptr<wrenlow::MessagesCompanionRootView> view;
};

bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

void settleAccess(MessagesCompanionCoordinator& coordinator, ScriptedMessagesReader& reader,
                  MessagesAccessState state) {
  coordinator.refreshAccess();
  reader.answerAccess(state);
  waitFor([&] { return coordinator.accessState() == state; });
}

void finishScan(MessagesCompanionCoordinator& coordinator) {
  waitFor([&] { return !coordinator.isScanning(); });
}

struct State {
  const char* name;
  // Brings the coordinator into the state; returns what to do after the picture.
  std::function<std::function<void()>(MessagesCompanionCoordinator&, ScriptedMessagesReader&)>
      enter;
};

const std::vector<State>& states() {
  static const std::vector<State> all = {
      {"checking",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         c.refreshAccess();
         return [&c, &r] {
           r.answerAccess(MessagesAccessState::ready);
           waitFor([&] { return c.accessState() != MessagesAccessState::checking; });
         };
       }},
      {"permission",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::needsFullDiskAccess);
         return {};
       }},
      {"unavailable",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::unavailable);
         return {};
       }},
      {"ready",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::ready);
         return {};
       }},
      {"scanning",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::ready);
         c.scan();
         return [&c, &r] {
           r.answerScan(sampleSummary());
           finishScan(c);
         };
       }},
      {"summary",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::ready);
         c.scan();
         r.answerScan(sampleSummary());
         finishScan(c);
         return {};
       }},
      {"error-with-summary",
       [](MessagesCompanionCoordinator& c, ScriptedMessagesReader& r) -> std::function<void()> {
         settleAccess(c, r, MessagesAccessState::ready);
         c.scan();
         r.answerScan(sampleSummary());
         finishScan(c);
         c.scan();
         r.failScan(wrenlow::MessagesScanError::queryFailed);
         finishScan(c);
         return {};
       }},
  };
  return all;
}

// The view at the window's default size, grown downwards to show all of its content.
QImage render(wrenlow::MessagesCompanionRootView& view) {
  view.resize(1080, 720);
  view.show();
  if (!QTest::qWaitForWindowExposed(&view)) std::fprintf(stderr, "The view was not exposed\n");
  QApplication::processEvents();
  const auto* scrollArea = view.findChild<QScrollArea*>(QStringLiteral("scrollArea"));
  int height = 720;
  if (scrollArea && scrollArea->widget()) {
    const QWidget* content = scrollArea->widget();
    height = std::max({height, content->heightForWidth(1080), content->minimumSizeHint().height()});
  }
  view.resize(1080, height);
  QApplication::processEvents();
  return view.grab().toImage();
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  QApplication::setFont(font);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

  const QString folder =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(WRENLOW_SCREENSHOT_DIR);
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "Cannot create %s\n", qPrintable(folder));
    return 1;
  }

  const std::pair<const char*, wrenlow::CompanionPalette> palettes[] = {
      {"light", wrenlow::CompanionPalette::light()}, {"dark", wrenlow::CompanionPalette::dark()}};
  int number = 0;
  int failures = 0;
  for (const State& state : states()) {
    ++number;
    for (const auto& [paletteName, palette] : palettes) {
      QApplication::setPalette(palette.widgetPalette());
      auto reader = std::make_shared<ScriptedMessagesReader>();
      MessagesCompanionCoordinator coordinator(
          reader, std::make_shared<wrenlow::QtMainThreadExecutor>(), [] { return kNow; });
      wrenlow::MessagesCompanionRootView view(coordinator, std::make_shared<NoUrlOpener>());
      const std::function<void()> after = state.enter(coordinator, *reader);
      const QImage picture = render(view);
      const QString path = QDir(folder).filePath(QStringLiteral("%1-%2-%3.png")
                                                     .arg(number, 2, 10, QLatin1Char('0'))
                                                     .arg(state.name)
                                                     .arg(paletteName));
      if (picture.save(path)) {
        std::printf("%s\n", qPrintable(path));
      } else {
        std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        ++failures;
      }
      if (after) after();
    }
  }
  return failures == 0 ? 0 : 1;
}
