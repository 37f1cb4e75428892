#include "WrenlowMac/gui/WrenlowMacApp.h"

#include "WrenlowMac/core/MessagesCompanionCoordinator.h"
#include "WrenlowMac/core/MessagesDatabaseReader.h"
#include "WrenlowMac/gui/CompanionMainWindow.h"
#include "WrenlowMac/gui/DesktopUrlOpener.h"
#include "WrenlowMac/gui/QtMainThreadExecutor.h"
#include "WrenlowMac/gui/SystemSymbols.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

namespace wrenlow {

WrenlowMacApp::WrenlowMacApp(Options options)
    : m_executor(std::make_shared<QtMainThreadExecutor>()),
      m_urlOpener(options.urlOpener ? std::move(options.urlOpener)
                                    : std::make_shared<DesktopUrlOpener>()),
      m_quit(options.quit ? std::move(options.quit) : [] { QCoreApplication::quit(); }),
      m_systemTrayAvailable(
          options.systemTrayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable())) {
  std::shared_ptr<const MessagesActivityReading> reader =
      options.reader ? std::move(options.reader) : std::make_shared<MessagesDatabaseReader>();
  m_coordinator = std::make_unique<MessagesCompanionCoordinator>(std::move(reader), m_executor);

  // The shell decides when the app ends: a closing tray menu or window must not end it
  // while the tray is there.
  QGuiApplication::setQuitOnLastWindowClosed(false);

  m_scanAction = new QAction(QStringLiteral("Scan Messages Activity"), this);
  m_scanAction->setObjectName(QStringLiteral("actionScanMessages"));
  m_scanAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  m_scanAction->setShortcutContext(Qt::WindowShortcut);
  connect(m_scanAction, &QAction::triggered, this, [this] { scanMessages(); });

  m_openAction = new QAction(QStringLiteral("Open Solvane"), this);
  m_openAction->setObjectName(QStringLiteral("actionOpenSolvane"));
  connect(m_openAction, &QAction::triggered, this, [this] { openMainWindow(); });

  m_quitAction = new QAction(QStringLiteral("Quit Solvane"), this);
  m_quitAction->setObjectName(QStringLiteral("actionQuitSolvane"));
  m_quitAction->setShortcut(QKeySequence::Quit);
  m_quitAction->setMenuRole(QAction::QuitRole);
  connect(m_quitAction, &QAction::triggered, this, [this] { m_quit(); });

  m_trayMenu = std::make_unique<QMenu>();
  m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
  m_trayMenu->addAction(m_openAction);
  m_trayMenu->addAction(m_scanAction);
  m_trayMenu->addSeparator();
  m_trayMenu->addAction(m_quitAction);

  if (m_systemTrayAvailable) {
    const QColor symbolColor = QGuiApplication::palette().color(QPalette::WindowText);
    m_trayIcon = std::make_unique<QSystemTrayIcon>(
        SystemSymbols::icon("message.badge.waveform", symbolColor));
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setToolTip(QStringLiteral("Solvane"));
    m_trayIcon->setContextMenu(m_trayMenu.get());
#ifndef Q_OS_MACOS
    // A plain pull-down menu: a left click opens the same menu as a right click.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              if (reason == QSystemTrayIcon::Trigger) m_trayMenu->popup(QCursor::pos());
            });
#endif
    m_trayIcon->show();
  }

  m_subscriptions.push_back(
      m_coordinator->observeAccessState([this](MessagesAccessState) { updateScanAction(); }));
  m_subscriptions.push_back(m_coordinator->observeIsScanning([this](bool) { updateScanAction(); }));
  updateScanAction();
}

WrenlowMacApp::~WrenlowMacApp() {
  // The window shows the coordinator, so it goes first; the tray before its menu.
  delete m_window.data();
  m_trayIcon.reset();
  m_trayMenu.reset();
}

void WrenlowMacApp::openMainWindow() {
  if (!m_window) {
    m_window = new CompanionMainWindow(*m_coordinator, m_urlOpener);
    QMenu* file = m_window->menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addAction(m_scanAction);
    file->addSeparator();
    file->addAction(m_quitAction);
    // The start-up probe: each new window's content checks access when first shown.
    connect(m_window, &CompanionMainWindow::contentShown, this,
            [this] { m_coordinator->refreshAccess(); });
    connect(m_window, &CompanionMainWindow::closed, this, [this] {
      // The closed window deletes itself later; the next opening makes a new one.
      m_window = nullptr;
      if (!m_systemTrayAvailable) m_quit();
    });
  }
  if (m_window->isMinimized()) {
    m_window->showNormal();
  } else {
    m_window->show();
  }
  m_window->raise();
  m_window->activateWindow();
}

void WrenlowMacApp::scanMessages() {
  // The scan starts before the window opens: a window made now probes access as it is
  // shown, and a probe running first would make the coordinator refuse the scan. A
  // probe arriving during the scan is ignored instead.
  m_coordinator->scan();
  openMainWindow();
}

void WrenlowMacApp::updateScanAction() {
  m_scanAction->setEnabled(m_coordinator->accessState() == MessagesAccessState::ready &&
                           !m_coordinator->isScanning());
}

}  // namespace wrenlow
