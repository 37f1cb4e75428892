/*
 * Wraps the companion root view in a top-level window and reports its life cycle through signals.
 * The view's request to open a database is passed on as the window's own signal, so listeners need
 * not know the view.
 */
#include "WrenlowMac/gui/CompanionMainWindow.h"

#include "WrenlowMac/gui/MessagesCompanionRootView.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace wrenlow {

CompanionMainWindow::CompanionMainWindow(MessagesCompanionCoordinator& coordinator,
                                         std::shared_ptr<UrlOpener> urlOpener, QWidget* parent)
    : QMainWindow(parent) {
  setObjectName(QString::fromLatin1(kIdentifier));
  setWindowTitle(QStringLiteral("Solvane"));
  // Qt deletes the window after an accepted close, so it must be created with `new` and not be
  // used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setUnifiedTitleAndToolBarOnMac(true);
  auto* content = new MessagesCompanionRootView(coordinator, std::move(urlOpener),
                                                CompanionTexts::forThisSystem(), this);
  connect(content, &MessagesCompanionRootView::openDatabaseRequested, this,
          &CompanionMainWindow::openDatabaseRequested);
  setCentralWidget(content);
  resize(1080, 720);
}

void CompanionMainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first showing of this window's content counts; restoring a minimised
  // window is not a new start.
  if (m_contentShown) return;
  // Set before the signal, so a slot that causes another show event does not trigger a second
  // announcement.
  m_contentShown = true;
  emit contentShown();
}

void CompanionMainWindow::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  // A refused close leaves the window open and must not be announced. The object still exists
  // while the slots run, as Qt deletes it later.
  if (event->isAccepted()) emit closed();
}

}  // namespace wrenlow
