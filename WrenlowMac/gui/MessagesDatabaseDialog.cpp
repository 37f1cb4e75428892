#include "WrenlowMac/gui/MessagesDatabaseDialog.h"

#include "WrenlowMac/core/Platform.h"

#include <QHeaderView>
#include <QTreeView>

namespace wrenlow {

MessagesDatabaseDialog::MessagesDatabaseDialog(const QString& folder, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Open Messages Database"), folder) {
  setObjectName(QStringLiteral("messagesDatabaseDialog"));
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  setNameFilters({QStringLiteral("All files (*)"),
                  QStringLiteral("Messages databases (*.db *.sqlite *.sqlitedb)")});
  // macOS shows its own dialog, which lays itself out.
  if (kThisPlatform == Platform::macOS) return;
  setOption(QFileDialog::DontUseNativeDialog);
  setViewMode(QFileDialog::Detail);
  resize(860, 520);
  // Size, type and date take what their contents need; the name gets the rest, so no
  // column is cut off or pushed out of sight at the dialog's first size.
  if (auto* files = findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = files->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

}  // namespace wrenlow
