/*
 * Sets up a read-only, sortable table and replaces its copy command with one that takes whole
 * rows. The key handler asks for the selection as text, which is built from whatever model the
 * view shows, so a proxy's sorting carries over to the clipboard.
 */
#include "WrenlowMac/gui/DailyActivityTable.h"

#include "WrenlowMac/gui/DailyActivityModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

namespace wrenlow {

DailyActivityTable::DailyActivityTable(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(true);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab then moves the focus out of the table instead of from cell to cell.
  setTabKeyNavigation(false);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  horizontalHeader()->setSortIndicatorShown(true);
}

// Gives an empty string without a model, and just the header line when no row is selected;
// otherwise each line, the last included, ends in a newline.
QString DailyActivityTable::selectedRowsAsTabSeparatedText() const {
  const QAbstractItemModel* shown = model();
  if (!shown || !selectionModel()) return {};
  QModelIndexList rows = selectionModel()->selectedRows();
  // The selection model lists rows in no promised order; sorting by the view's row number restores
  // the order on screen.
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  QStringList lines;
  QStringList header;
  for (int column = 0; column < shown->columnCount(); ++column)
    header << shown->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  lines << header.join(QLatin1Char('\t'));
  for (const QModelIndex& row : rows) {
    QStringList cells;
    for (int column = 0; column < shown->columnCount(); ++column) {
      const QModelIndex cell = shown->index(row.row(), column);
      // The date as shown (a partial day says so); figures plain, for a spreadsheet.
      const int role = column == DailyActivityModel::Column::date ? Qt::DisplayRole
                                                                  : DailyActivityModel::kSortRole;
      const QVariant value = shown->data(cell, role);
      if (column == DailyActivityModel::Column::averageLength) {
        // The model's -1 for a day without an average becomes an empty cell. QString::number
        // ignores the locale, so 30.96 is written "31.0" with a point everywhere.
        const double average = value.toDouble();
        cells << (average < 0 ? QString() : QString::number(average, 'f', 1));
      } else {
        cells << value.toString();
      }
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void DailyActivityTable::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class, whose own copy takes the current cell alone. The event is
  // accepted even with nothing selected, and the clipboard then keeps its content.
  if (event->matches(QKeySequence::Copy)) {
    if (selectionModel() && selectionModel()->hasSelection())
      QApplication::clipboard()->setText(selectedRowsAsTabSeparatedText());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace wrenlow
