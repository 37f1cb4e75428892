/*
 * Paints a push button by hand: a rounded bezel, a focus ring around it and the text on top. The
 * enter and leave handlers record hovering and request a repaint; painting then picks the colours
 * from the enabled, pressed and hovered states, the button's kind and the palette. The size hint
 * and the painting both reserve kRingRoom, so gaining focus never moves or resizes the bezel.
 */
#include "WrenlowMac/gui/widgets/PillButton.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/theme/TypeScale.h"

#include <QPainter>

namespace wrenlow {
namespace {

// Room for the focus ring around the bezel: a 2 px ring, then a gap in the window's
// colour, so the ring stands apart from a filled bezel of the same accent colour.
constexpr qreal kRingRoom = 3.5;
constexpr qreal kRingWidth = 2.0;

}  // namespace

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
  // The side padding is one line height, so it scales with the font. With a 16 px line the hint is
  // 16 + 9 + 7 = 32 px high, leaving a 25 px bezel.
  const int horizontal = metrics.height();
  // The bezel keeps kRingRoom free on every side for the focus ring.
  const int ringRoom = static_cast<int>(2 * kRingRoom);
  return {metrics.horizontalAdvance(text()) + 2 * horizontal + ringRoom,
          metrics.height() + 9 + ringRoom};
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
  const QRectF area = QRectF(rect()).adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom);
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
  // Pressed takes precedence over hovered, and a disabled button shows neither.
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
    const qreal inset = kRingWidth / 2;
    // A pen is centred on its path, so the inset of 1 keeps the 2 px ring inside the widget. The
    // radius becomes 7 + 3.5 - 1 = 9.5, which keeps the ring's corners concentric with the
    // bezel's.
    const qreal ringRadius = radius + kRingRoom - inset;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colors.focusRing, kRingWidth));
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), ringRadius,
                            ringRadius);
  }

  painter.setPen(textColor);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace wrenlow
