/*
 * Draws a ring of fading spokes that a timer turns while the widget is shown. Showing starts the
 * timer and hiding stops it; each tick advances m_step and requests a repaint, and painting
 * derives every spoke's opacity from m_step alone.
 */
#include "WrenlowMac/gui/widgets/ActivitySpinner.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <QPainter>
#include <QTimerEvent>

namespace wrenlow {
namespace {

constexpr int kSpokes = 12;
// One turn takes 12 steps of 80 ms, or 960 ms.
constexpr int kFrameMilliseconds = 80;

}  // namespace

ActivitySpinner::ActivitySpinner(int side, QWidget* parent) : QWidget(parent), m_side(side) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActivitySpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_timer.start(kFrameMilliseconds, this);
}

void ActivitySpinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  m_timer.stop();
}

void ActivitySpinner::timerEvent(QTimerEvent* event) {
  // Timer events for other timers on this object go to the base class, so they cannot advance the
  // ring.
  if (event->timerId() != m_timer.timerId()) return QWidget::timerEvent(event);
  m_step = (m_step + 1) % kSpokes;
  update();
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
  const QColor base = CompanionPalette::matching(palette()).secondaryText;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal side = std::min(width(), height());
  painter.translate(width() / 2.0, height() / 2.0);
  const qreal outer = side / 2.0 - 0.5;
  const qreal inner = outer * 0.5;
  const qreal thickness = std::max(1.5, side / 9.0);
  for (int spoke = 0; spoke < kSpokes; ++spoke) {
    // The leading spoke is opaque; the trail fades out behind it.
    const int age = (m_step - spoke + kSpokes) % kSpokes;
    // With m_step 3, spoke 3 has age 0 and opacity 1.0, spoke 2 has 0.93, and spoke 4, the oldest
    // at age 11, has 0.23.
    painter.setPen(
        QPen(withOpacity(base, 1.0 - age * 0.07), thickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
    painter.rotate(360.0 / kSpokes);
  }
}

}  // namespace wrenlow
