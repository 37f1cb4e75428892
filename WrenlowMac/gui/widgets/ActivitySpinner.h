#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace wrenlow {

// A small indeterminate progress indicator: spokes that fade around a circle.
// It animates only while shown, so a hidden spinner costs nothing.
class ActivitySpinner final : public QWidget {
  Q_OBJECT

public:
  explicit ActivitySpinner(int side, QWidget* parent = nullptr);

  QSize sizeHint() const override { return {m_side, m_side}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  int m_side;
  int m_step = 0;
  QBasicTimer m_timer;
};

}  // namespace wrenlow
