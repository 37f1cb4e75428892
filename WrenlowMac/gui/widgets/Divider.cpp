/*
 * Fills a strip one pixel high with the separator colour, looked up at each paint so that it
 * follows the palette.
 */
#include "WrenlowMac/gui/widgets/Divider.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <QPainter>

namespace wrenlow {

Divider::Divider(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(1);
}

void Divider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), CompanionPalette::matching(palette()).separator);
}

}  // namespace wrenlow
