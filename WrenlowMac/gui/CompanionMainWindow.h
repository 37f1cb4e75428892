#pragma once

#include <QMainWindow>

#include <memory>

namespace wrenlow {

class MessagesCompanionCoordinator;
class UrlOpener;

// The app's main window, identifier "main", titled "Solvane", 1080 × 720 at first,
// holding the companion window's content. It announces the first time its content is
// shown (the start-up probe hangs on that) and its closing; it deletes itself on close.
class CompanionMainWindow final : public QMainWindow {
  Q_OBJECT

public:
  static constexpr const char* kIdentifier = "main";

  CompanionMainWindow(MessagesCompanionCoordinator& coordinator,
                      std::shared_ptr<UrlOpener> urlOpener, QWidget* parent = nullptr);

signals:
  void contentShown();
  void closed();
  // The content's own "Open Messages Database…" was pressed.
  void openDatabaseRequested();

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  bool m_contentShown = false;
};

}  // namespace wrenlow
