/*
 * Fits a caption and path into the current width by eliding only the path, again on each new path
 * or resize.
 */
#include "WrenlowMac/gui/widgets/PathLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace wrenlow {

PathLabel::PathLabel(const QString& caption, TextStyle style, Tint tint, QWidget* parent)
    : TextLabel(caption, style, tint, parent), m_caption(caption) {
  // Ignored makes the layout disregard the preferred width, so a long path cannot widen the
  // window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void PathLabel::setPath(const QString& path) {
  m_path = path;
  setToolTip(fullText());
  setAccessibleName(fullText());
  showFitting();
}

QSize PathLabel::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(m_caption + QStringLiteral("\u2026")), metrics.height()};
}

void PathLabel::resizeEvent(QResizeEvent* event) {
  TextLabel::resizeEvent(event);
  showFitting();
}

void PathLabel::showFitting() {
  const QFontMetrics metrics(font());
  const int room = std::max(0, width() - metrics.horizontalAdvance(m_caption));
  const QString fitting = m_caption + metrics.elidedText(m_path, Qt::ElideMiddle, room);
  // Setting text can request another layout, so an unchanged result is not set again.
  if (text() != fitting) setText(fitting);
}

}  // namespace wrenlow
