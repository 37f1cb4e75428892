#include "WrenlowMac/gui/widgets/RoundedPanel.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace wrenlow {

RoundedPanel::RoundedPanel(Fill fill, qreal radius, QWidget* parent)
    : QWidget(parent), m_fill(fill), m_radius(radius) {}

void RoundedPanel::setTint(Tint tint, qreal opacity) {
  m_tint = tint;
  m_opacity = opacity;
  m_slices = QImage();
  update();
}

QColor RoundedPanel::fillColor(const CompanionPalette& colors) const {
  switch (m_fill) {
    case Fill::group:
      return colors.groupBackground;
    case Fill::tile:
      return colors.tileFill;
    case Fill::tinted:
      return withOpacity(colors.color(m_tint), m_opacity);
  }
  return colors.groupBackground;
}

void RoundedPanel::paintPanel(QPainter& painter, const QRectF& bounds,
                              const CompanionPalette& colors) const {
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF area = bounds;
  if (m_fill == Fill::group) {
    // Half-pixel inset keeps the hairline border crisp.
    area.adjust(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.groupBorder, 1.0));
  } else {
    painter.setPen(Qt::NoPen);
  }
  painter.setBrush(fillColor(colors));
  painter.drawRoundedRect(area, m_radius, m_radius);
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  // An antialiased outline is drawn pixel by pixel along the whole panel and costs far
  // more than filling: a large panel took the better part of a frame. The panel is
  // drawn once, small, as a square of its four corners with one pixel of straight edge
  // between them, and laid out from that in nine pieces: the corners copied, the edges
  // stretched from that one pixel, and the middle filled in the fill colour. The result
  // is the same as drawing the whole outline.
  const CompanionPalette colors = CompanionPalette::matching(palette());
  const qreal ratio = devicePixelRatioF();
  const int corner = static_cast<int>(std::ceil(m_radius)) + 1;
  const int side = 2 * corner + 1;
  if (m_slices.isNull() || m_slicesRatio != ratio || m_slicesDark != colors.isDark) {
    m_slices = QImage(QSize(side, side) * ratio, QImage::Format_ARGB32_Premultiplied);
    m_slices.setDevicePixelRatio(ratio);
    m_slices.fill(Qt::transparent);
    QPainter painter(&m_slices);
    paintPanel(painter, QRectF(0, 0, side, side), colors);
    m_slicesRatio = ratio;
    m_slicesDark = colors.isDark;
  }

  QPainter painter(this);
  const int w = width();
  const int h = height();
  if (w < side || h < side) {
    paintPanel(painter, QRectF(rect()), colors);
    return;
  }
  // Source pieces in logical pixels of the small drawing, and where each goes.
  auto piece = [&](QRect target, QRect source) {
    painter.drawImage(QRectF(target), m_slices,
                      QRectF(QPointF(source.topLeft()) * ratio, QSizeF(source.size()) * ratio));
  };
  const int far = corner + 1;  // where the far corners start in the small drawing
  piece({0, 0, corner, corner}, {0, 0, corner, corner});
  piece({w - corner, 0, corner, corner}, {far, 0, corner, corner});
  piece({0, h - corner, corner, corner}, {0, far, corner, corner});
  piece({w - corner, h - corner, corner, corner}, {far, far, corner, corner});
  piece({corner, 0, w - 2 * corner, corner}, {corner, 0, 1, corner});
  piece({corner, h - corner, w - 2 * corner, corner}, {corner, far, 1, corner});
  piece({0, corner, corner, h - 2 * corner}, {0, corner, corner, 1});
  piece({w - corner, corner, corner, h - 2 * corner}, {far, corner, corner, 1});
  painter.fillRect(QRect(corner, corner, w - 2 * corner, h - 2 * corner), fillColor(colors));
}

}  // namespace wrenlow
