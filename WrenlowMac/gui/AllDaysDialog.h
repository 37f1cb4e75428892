#pragma once

#include "WrenlowMac/gui/ScanWindowDays.h"

#include <QDialog>

#include <vector>

class QSortFilterProxyModel;

namespace wrenlow {

class DailyActivityModel;
class DailyActivityTable;
class TextLabel;

// "Every day of the last N days": the all-days table of a summary in a window of its own,
// newest first until the user sorts by another column, with a Close button. The focus
// starts in the table on the newest day. Nothing in it is written anywhere.
class AllDaysDialog final : public QDialog {
  Q_OBJECT

public:
  explicit AllDaysDialog(QWidget* parent = nullptr);

  // Shows `days` (oldest first) under `title`, sorted newest first again.
  void setDays(const QString& title, const std::vector<ScanWindowDay>& days);
  DailyActivityTable* table() const { return m_table; }

private:
  TextLabel* m_title = nullptr;
  DailyActivityModel* m_model = nullptr;
  QSortFilterProxyModel* m_sorted = nullptr;
  DailyActivityTable* m_table = nullptr;
};

}  // namespace wrenlow
