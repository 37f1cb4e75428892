#include "WrenlowMac/gui/PillButton.h"

#include "WrenlowMac/gui/CompanionPalette.h"
#include "WrenlowMac/gui/TypeScale.h"

#include <QPainter>

namespace wrenlow {

PillButton::PillButton(const QString& text, Kind kind, QWidget* parent)
    : QPushButton(text, parent), m_kind(kind) {
  QFont buttonFont = TypeScale::application().font(TextStyle::body);
  if (kind == Kind::prominent) buttonFont.setWeight(QFont::DemiBold);
  setFont(buttonFont);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
}

QSize PillButton::sizeHint() const {
  const QFontMetrics metrics(font());
  const int horizontal = metrics.height();
  return {metrics.horizontalAdvance(text()) + 2 * horizontal, metrics.height() + 12};
}

void PillButton::enterEvent(QEnterEvent* event) {
  m_hovered = true;
  update();
  QPushButton::enterEvent(event);
}

void PillButton::leaveEvent(QEvent* event) {
  m_hovered = false;
  update();
  QPushButton::leaveEvent(event);
}

void PillButton::paintEvent(QPaintEvent*) {
  const CompanionPalette colors = CompanionPalette::matching(palette());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const qreal radius = 7.0;

  QColor fill;
  QColor textColor;
  if (!isEnabled()) {
    fill = colors.tileFill;
    textColor = withOpacity(colors.primaryText, 0.35);
  } else if (m_kind == Kind::prominent) {
    fill = colors.isDark ? QColor(0x0A, 0x6C, 0xE0) : colors.blue;
    textColor = QColor(Qt::white);
  } else {
    fill = colors.isDark ? QColor(0xFF, 0xFF, 0xFF, 0x24) : QColor(0xFF, 0xFF, 0xFF);
    textColor = colors.primaryText;
  }
  if (isEnabled() && isDown()) {
    fill = fill.darker(115);
  } else if (isEnabled() && m_hovered) {
    fill = colors.isDark ? fill.lighter(115) : fill.darker(106);
  }

  painter.setBrush(fill);
  if (m_kind == Kind::standard && isEnabled() && !colors.isDark) {
    painter.setPen(QPen(QColor(0, 0, 0, 0x2A), 1.0));
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.drawRoundedRect(area, radius, radius);

  if (hasFocus()) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(colors.blue, 0.55), 2.0));
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0), radius + 1, radius + 1);
  }

  painter.setPen(textColor);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace wrenlow
