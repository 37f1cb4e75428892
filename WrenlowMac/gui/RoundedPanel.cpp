#include "WrenlowMac/gui/RoundedPanel.h"

#include "WrenlowMac/gui/CompanionPalette.h"

#include <QPainter>

namespace wrenlow {

RoundedPanel::RoundedPanel(Fill fill, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius) {}

void RoundedPanel::setTint(Tint tint, qreal opacity) {
  m_tint = tint;
  m_opacity = opacity;
  update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  const CompanionPalette colors = CompanionPalette::matching(palette());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF area = QRectF(rect());
  switch (m_fill) {
    case Fill::group:
      // Half-pixel inset keeps the hairline border crisp.
      area.adjust(0.5, 0.5, -0.5, -0.5);
      painter.setPen(QPen(colors.groupBorder, 1.0));
      painter.setBrush(colors.groupBackground);
      break;
    case Fill::tile:
      painter.setPen(Qt::NoPen);
      painter.setBrush(colors.tileFill);
      break;
    case Fill::tinted:
      painter.setPen(Qt::NoPen);
      painter.setBrush(withOpacity(colors.color(m_tint), m_opacity));
      break;
  }
  painter.drawRoundedRect(area, m_radius, m_radius);
}

}  // namespace wrenlow
