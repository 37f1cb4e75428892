/*
 * Presents the daily chart to assistive technology as a chart with one child per day. The chart
 * interface registers a day's child with Qt on the first request and keeps just the returned id,
 * so asking again for the same index yields the same object. A child stores a guarded chart
 * pointer and an index, and takes its text, place and state from the chart on each call.
 */
#include "WrenlowMac/gui/DailyActivityChartAccessible.h"

#include "WrenlowMac/gui/DailyActivityChart.h"

#include <QPointer>

namespace wrenlow {
namespace {

// One day of the chart; reads the chart each time, so it never shows stale figures.
class DayAccessible final : public QAccessibleInterface {
public:
  DayAccessible(DailyActivityChart* chart, int index) : m_chart(chart), m_index(index) {}

  // The guarded pointer turns null when the chart is destroyed, and a shorter set of days
  // invalidates the children past its end: going from 30 days to 7 leaves indexes 7 to 29 invalid
  // until a longer set arrives.
  bool isValid() const override { return m_chart && m_index < int(m_chart->days().size()); }
  // A day is no QObject, which is why its interface has to be registered by hand in child().
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return m_chart ? m_chart->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return m_chart ? QAccessible::queryAccessibleInterface(m_chart.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override {
    if (!isValid() || kind != QAccessible::Name) return {};
    return m_chart->dayDescription(m_index);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    // dayRect() is in the chart's coordinates, while accessibility rectangles are in screen
    // coordinates.
    const QRect day = m_chart->dayRect(m_index);
    return {m_chart->mapToGlobal(day.topLeft()), day.size()};
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.selectable = true;
    // An absent current day compares unequal to every index, so no separate check is needed.
    const bool current = isValid() && m_chart->currentDay() == m_index;
    state.selected = current;
    state.focused = current && m_chart->hasFocus();
    state.invisible = !isValid() || !m_chart->isVisible();
    return state;
  }

private:
  QPointer<DailyActivityChart> m_chart;
  int m_index;
};

}  // namespace

DailyActivityChartAccessible::DailyActivityChartAccessible(DailyActivityChart* chart)
    : QAccessibleWidget(chart, QAccessible::Chart) {}

DailyActivityChartAccessible::~DailyActivityChartAccessible() {
  // Qt's registry holds the registered interfaces; deleting by id removes the entry and the object
  // together.
  for (const QAccessible::Id id : std::as_const(m_children))
    QAccessible::deleteAccessibleInterface(id);
}

DailyActivityChart* DailyActivityChartAccessible::chart() const {
  return static_cast<DailyActivityChart*>(widget());
}

int DailyActivityChartAccessible::childCount() const { return int(chart()->days().size()); }

QAccessibleInterface* DailyActivityChartAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  // The key is the position, not the date, so after setDays() the same child speaks for whichever
  // day now has that index.
  if (const auto found = m_children.constFind(index); found != m_children.cend())
    return QAccessible::accessibleInterface(*found);
  auto* day = new DayAccessible(chart(), index);
  m_children.insert(index, QAccessible::registerAccessibleInterface(day));
  return day;
}

int DailyActivityChartAccessible::indexOfChild(const QAccessibleInterface* child) const {
  for (auto entry = m_children.cbegin(); entry != m_children.cend(); ++entry) {
    // A child left from a longer set of days is still in the hash but no longer counts as a child,
    // hence -1.
    if (QAccessible::accessibleInterface(entry.value()) == child)
      return entry.key() < childCount() ? entry.key() : -1;
  }
  return -1;
}

QAccessibleInterface* DailyActivityChartAccessible::focusChild() const {
  const std::optional<int> current = chart()->currentDay();
  return current ? child(*current) : nullptr;
}

QAccessibleInterface* DailyActivityChartAccessible::childAt(int x, int y) const {
  // Takes screen coordinates, like rect(), and creates the children it passes on the way to the
  // hit.
  for (int index = 0; index < childCount(); ++index) {
    QAccessibleInterface* day = child(index);
    if (day && day->rect().contains(x, y)) return day;
  }
  return nullptr;
}

QString DailyActivityChartAccessible::text(QAccessible::Text kind) const {
  // The chart's description is the day a screen reader should hear on reaching it.
  if (kind == QAccessible::Description) {
    const std::optional<int> current = chart()->currentDay();
    return current ? chart()->dayDescription(*current) : QString();
  }
  return QAccessibleWidget::text(kind);
}

}  // namespace wrenlow
