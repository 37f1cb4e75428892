#include "WrenlowMac/gui/widgets/SharedSlot.h"

#include <algorithm>

namespace wrenlow {
namespace {

// What `widget` needs at `width`, whether or not it shows now. The size hints of
// wrapped text are for some other width, so they count only for widgets without one.
int neededHeight(const QWidget* widget, int width) {
  if (widget->hasHeightForWidth()) return widget->heightForWidth(width);
  return std::max(widget->sizeHint().height(), widget->minimumSizeHint().height());
}

}  // namespace

SharedSlot::SharedSlot(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void SharedSlot::addWidget(QWidget* widget) {
  widget->setParent(this);
  widget->setVisible(false);
  widget->setGeometry(rect());
  m_widgets.push_back(widget);
  if (!m_current) setCurrentWidget(widget);
  updateGeometry();
}

void SharedSlot::setCurrentWidget(QWidget* widget) {
  if (widget == m_current) return;
  m_current = widget;
  for (QWidget* each : m_widgets) each->setVisible(each == widget);
}

int SharedSlot::heightForWidth(int width) const {
  int height = 0;
  for (const QWidget* widget : m_widgets) height = std::max(height, neededHeight(widget, width));
  return height;
}

QSize SharedSlot::sizeHint() const {
  int width = 0;
  for (const QWidget* widget : m_widgets) width = std::max(width, widget->sizeHint().width());
  return {width, heightForWidth(width)};
}

QSize SharedSlot::minimumSizeHint() const {
  int width = 0;
  for (const QWidget* widget : m_widgets) {
    width = std::max(width, widget->minimumSizeHint().width());
  }
  return {width, heightForWidth(width)};
}

void SharedSlot::resizeEvent(QResizeEvent*) {
  for (QWidget* widget : m_widgets) widget->setGeometry(rect());
}

}  // namespace wrenlow
