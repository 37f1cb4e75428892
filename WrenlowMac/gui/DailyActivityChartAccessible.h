#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace wrenlow {

class DailyActivityChart;

// The chart as assistive technology sees it: a chart named "Messages activity by day"
// whose children are its days, each named with its date and all five figures, the
// current one focused and selected. Children are made when first asked for and live as
// long as this interface.
class DailyActivityChartAccessible final : public QAccessibleWidget {
public:
  explicit DailyActivityChartAccessible(DailyActivityChart* chart);
  ~DailyActivityChartAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text kind) const override;

private:
  DailyActivityChart* chart() const;

  mutable QHash<int, QAccessible::Id> m_children;
};

}  // namespace wrenlow
