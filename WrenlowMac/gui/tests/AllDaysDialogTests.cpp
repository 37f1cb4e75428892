/*
 * Opens the all-days dialog on four fixed days and checks what its table shows, how it sorts, what
 * it copies and how the keyboard moves through it. The fixture fills and shows the dialog and
 * waits until its window is active, because the key and focus checks need that. The tests then
 * read cells back through the table's own model, so they see rows in the order the user does.
 */
#include "WrenlowMac/gui/AllDaysDialog.h"
#include "WrenlowMac/gui/DailyActivityModel.h"
#include "WrenlowMac/gui/DailyActivityTable.h"
#include "WrenlowMac/gui/tests/ScanWindowDayFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrenlow {
namespace {

// The figures are given as sent, received, late night, conversations and average length, which is
// not the order of the table's columns. The days run oldest first, so a table that lists the
// newest first must have reordered them.
std::vector<ScanWindowDay> fourDays() {
  std::vector<ScanWindowDay> days = {
      dayOf(QDate(2025, 3, 15), 7, 1, 0, 1, 12.25),
      dayOf(QDate(2025, 3, 16), 0, 0, 0, 0, std::nullopt),
      dayOf(QDate(2025, 3, 17), 1234, 10, 6, 12, 31.0),
      dayOf(QDate(2025, 3, 18), 3, 10, 1, 2, 30.6),
  };
  // Only the oldest day is partial, which lets the tests tell a date with ", from 21:42" from
  // plain ones.
  days.front().partialFrom = QTime(21, 42);
  return days;
}

class AllDaysDialogTest : public ::testing::Test {
public:
  void SetUp() override {
    dialog.setDays(QStringLiteral("Every day"), fourDays());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Keyboard focus needs an active window, which a bare X server gives only on request.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  // Goes through the model the view itself uses, so after a header click the values come back in
  // the sorted order, with the text a cell displays.
  QStringList column(int index) const {
    QStringList values;
    const QAbstractItemModel* model = dialog.table()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      values << model->index(row, index).data().toString();
    return values;
  }

  AllDaysDialog dialog;
};

TEST_F(AllDaysDialogTest, ListsEveryDayNewestFirstWithAllFiveFigures) {
  EXPECT_EQ(column(DailyActivityModel::date),
            (QStringList{"2025-03-18", "2025-03-17", "2025-03-16", "2025-03-15, from 21:42"}));
  EXPECT_EQ(column(DailyActivityModel::sent), (QStringList{"3", "1,234", "0", "7"}));
  EXPECT_EQ(column(DailyActivityModel::received), (QStringList{"10", "10", "0", "1"}));
  EXPECT_EQ(column(DailyActivityModel::conversations), (QStringList{"2", "12", "0", "1"}));
  EXPECT_EQ(column(DailyActivityModel::lateNight), (QStringList{"1", "6", "0", "0"}));
  // 12.25 is expected as 12.3, so a tie rounds up, and a day without an average shows a dash, not
  // 0.0.
  EXPECT_EQ(column(DailyActivityModel::averageLength),
            (QStringList{"30.6", "31.0", "\u2014", "12.3"}));
  EXPECT_TRUE(dialog.table()->hasFocus());
}

TEST_F(AllDaysDialogTest, AHeaderClickSortsByThatColumnsValuesNotItsText) {
  QHeaderView* header = dialog.table()->horizontalHeader();
  const auto clickHeader = [&](int section) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
  };
  // As text, "1,234" would sort between "0" and "3"; either order accepted below is possible only
  // when numbers are compared.
  clickHeader(DailyActivityModel::sent);
  // 1,234 sorts as a number, above 7 and 3, whichever way round the first click sorts.
  const QStringList sorted = column(DailyActivityModel::sent);
  EXPECT_TRUE(sorted == (QStringList{"0", "3", "7", "1,234"}) ||
              sorted == (QStringList{"1,234", "7", "3", "0"}))
      << sorted.join(' ').toStdString();
  clickHeader(DailyActivityModel::sent);
  EXPECT_EQ(column(DailyActivityModel::sent).size(), 4);
  // The four sent values differ, so reversing the order must give another list; the size check
  // before it rules out a list that merely lost rows.
  EXPECT_NE(column(DailyActivityModel::sent), sorted);
  clickHeader(DailyActivityModel::averageLength);
  // The day without an average takes the low end, next to 12.3, in both directions.
  const QStringList lengths = column(DailyActivityModel::averageLength);
  EXPECT_TRUE(lengths == (QStringList{"\u2014", "12.3", "30.6", "31.0"}) ||
              lengths == (QStringList{"31.0", "30.6", "12.3", "\u2014"}))
      << lengths.join(' ').toStdString();
}

TEST_F(AllDaysDialogTest, CopyPutsTheSelectedRowsOnTheClipboardAsTabSeparatedText) {
  QApplication::clipboard()->clear();
  DailyActivityTable* table = dialog.table();
  // The newest row is selected on opening; Shift+Down takes the next one too.
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
  // With the row selected on opening, three presses have extended the selection over four rows, so
  // the whole table is copied.
  QTest::keySequence(table, QKeySequence::Copy);
  // The copied text is not the displayed text: 1234 has no grouping comma, and a missing average
  // is an empty field after its tab, so the column count stays the same in each line.
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Date\tSent\tReceived\tConversations\tLate night\tAverage length\n"
            "2025-03-18\t3\t10\t2\t1\t30.6\n"
            "2025-03-17\t1234\t10\t12\t6\t31.0\n"
            "2025-03-16\t0\t0\t0\t0\t\n"
            "2025-03-15, from 21:42\t7\t1\t1\t0\t12.3\n");
}

TEST_F(AllDaysDialogTest, TheArrowKeysMoveTheCurrentRow) {
  DailyActivityTable* table = dialog.table();
  QTest::keyClick(table, Qt::Key_Down);
  QTest::keyClick(table, Qt::Key_Down);
  // Two presses from row 0 lead to row 2, the silent day. Column 0 is read because the current
  // cell may lie in another column.
  EXPECT_EQ(table->currentIndex().row(), 2);
  EXPECT_EQ(table->currentIndex().siblingAtColumn(0).data().toString(), "2025-03-16");
  QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(table->currentIndex().siblingAtColumn(0).data().toString(), "2025-03-15, from 21:42");
}

}  // namespace
}  // namespace wrenlow
