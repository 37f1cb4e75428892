/*
 * Paints a short text over a translucent pill of its own tint. The font set on the widget drives
 * both measuring and drawing, so the size hint follows a change of style or letter spacing.
 */
#include "WrenlowMac/gui/widgets/BadgeLabel.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/theme/TypeScale.h"

#include <QPainter>

namespace wrenlow {

BadgeLabel::BadgeLabel(const QString& text, TextStyle style, Tint tint, QSize padding,
                       QWidget* parent)
    : QLabel(text, parent), m_tint(tint), m_padding(padding) {
  setTextFormat(Qt::PlainText);
  QFont badgeFont = TypeScale::application().font(style);
  badgeFont.setWeight(QFont::DemiBold);
  setFont(badgeFont);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BadgeLabel::setTint(Tint tint) {
  // The tint does not affect the size, so a change needs only a repaint, and an equal tint not
  // even that.
  if (m_tint == tint) return;
  m_tint = tint;
  update();
}

void BadgeLabel::setLetterSpacing(qreal pixels) {
  QFont spaced = font();
  spaced.setLetterSpacing(QFont::AbsoluteSpacing, pixels);
  setFont(spaced);
}

QSize BadgeLabel::sizeHint() const {
  const QFontMetrics metrics(font());
  const int textWidth = metrics.horizontalAdvance(text());
  return {textWidth + 2 * m_padding.width(), metrics.height() + 2 * m_padding.height()};
}

void BadgeLabel::paintEvent(QPaintEvent*) {
  const QColor color = CompanionPalette::matching(palette()).color(m_tint);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(withOpacity(color, 0.14));
  // Half the height as radius makes the ends semicircles: a badge 20 px high gets a radius of 10.
  const qreal radius = height() / 2.0;
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace wrenlow
