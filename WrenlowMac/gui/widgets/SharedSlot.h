#pragma once

#include <QWidget>

#include <vector>

namespace wrenlow {

// Widgets that take turns in one place: one shows at a time, and the place is always as
// tall as the tallest of them at its width (word-wrapped text included), so switching
// from one to another moves nothing around it. GUI thread only.
class SharedSlot final : public QWidget {
  Q_OBJECT

public:
  explicit SharedSlot(QWidget* parent = nullptr);

  // Takes `widget` as one of the turns, hidden until it is made current.
  void addWidget(QWidget* widget);
  // Shows `widget` (one of those added) and hides the others.
  void setCurrentWidget(QWidget* widget);
  QWidget* currentWidget() const { return m_current; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  std::vector<QWidget*> m_widgets;
  QWidget* m_current = nullptr;
};

}  // namespace wrenlow
