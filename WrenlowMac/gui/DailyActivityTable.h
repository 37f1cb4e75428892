#pragma once

#include <QTableView>

namespace wrenlow {

// A sortable table of a DailyActivityModel (through a sorting proxy): whole rows are
// selected, the arrow keys move between them, a header click sorts by its column.
// Copy (Ctrl+C) puts the selected rows, in the order shown, on the clipboard as
// tab-separated text under a header row, with plain figures (no digit grouping); the
// user's own action, so nothing is written anywhere else.
class DailyActivityTable final : public QTableView {
  Q_OBJECT

public:
  explicit DailyActivityTable(QWidget* parent = nullptr);

  // The selected rows as the copy command puts them on the clipboard.
  QString selectedRowsAsTabSeparatedText() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace wrenlow
