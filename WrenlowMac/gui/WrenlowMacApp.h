#pragma once

#include "WrenlowMac/core/Subscription.h"
#include "WrenlowMac/gui/CompanionMainWindow.h"
#include "WrenlowMac/gui/UrlOpener.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace wrenlow {

class MessagesActivityReading;
class MessagesCompanionCoordinator;
class QtMainThreadExecutor;

// The application shell: one coordinator for the life of the process, the main window
// (created again when it was closed, probing access each time its content is shown
// anew), the File-menu command "Scan Messages Activity" (Ctrl+Shift+R, which is
// Command-Shift-R on macOS), and the tray menu: "Open Solvane", "Scan Messages
// Activity", "Quit Solvane". The scan commands are enabled exactly when access is ready
// and no scan runs. Without a system tray, closing the window quits, since nothing
// else would be left to reach the app. GUI thread only; construct after QApplication.
class WrenlowMacApp final : public QObject {
  Q_OBJECT

public:
  struct Options {
    // Absent: a MessagesDatabaseReader at the default location.
    std::shared_ptr<const MessagesActivityReading> reader;
    // Absent: the desktop's opener.
    std::shared_ptr<UrlOpener> urlOpener;
    // Absent: whether the desktop offers a system tray now.
    std::optional<bool> systemTrayAvailable;
    // Absent: QCoreApplication::quit.
    std::function<void()> quit;
  };

  explicit WrenlowMacApp(Options options = {});
  ~WrenlowMacApp() override;

  MessagesCompanionCoordinator& coordinator() const { return *m_coordinator; }
  // The open main window, or nullptr while it is closed.
  CompanionMainWindow* mainWindow() const { return m_window; }
  QAction* scanAction() const { return m_scanAction; }
  QAction* openAction() const { return m_openAction; }
  QAction* quitAction() const { return m_quitAction; }
  QMenu* trayMenu() const { return m_trayMenu.get(); }
  // The tray icon, or nullptr when the desktop has no tray.
  QSystemTrayIcon* trayIcon() const { return m_trayIcon.get(); }

  // Shows the main window, creating it when it is closed, and brings it to the front.
  void openMainWindow();
  // Opens the main window and starts a scan (which the coordinator refuses unless
  // access is ready and no scan runs).
  void scanMessages();

private:
  void updateScanAction();

  std::shared_ptr<QtMainThreadExecutor> m_executor;
  std::unique_ptr<MessagesCompanionCoordinator> m_coordinator;
  std::shared_ptr<UrlOpener> m_urlOpener;
  std::function<void()> m_quit;
  bool m_systemTrayAvailable = false;

  QAction* m_scanAction = nullptr;
  QAction* m_openAction = nullptr;
  QAction* m_quitAction = nullptr;
  std::unique_ptr<QMenu> m_trayMenu;
  std::unique_ptr<QSystemTrayIcon> m_trayIcon;
  QPointer<CompanionMainWindow> m_window;
  std::vector<Subscription> m_subscriptions;
};

}  // namespace wrenlow
