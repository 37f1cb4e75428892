#include "WrenlowMac/gui/widgets/SymbolView.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/theme/SystemSymbols.h"

#include <QPainter>

namespace wrenlow {

SymbolView::SymbolView(std::string symbol, Tint tint, int symbolSize, QWidget* parent)
    : QWidget(parent),
      m_symbol(std::move(symbol)),
      m_tint(tint),
      m_symbolSize(symbolSize),
      m_frame(symbolSize, symbolSize) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Decorative: the text beside a symbol says what it means.
  setAccessibleName(QString());
}

void SymbolView::setSymbol(std::string symbol) {
  if (m_symbol == symbol) return;
  m_symbol = std::move(symbol);
  m_drawn = QImage();
  update();
}

void SymbolView::setTint(Tint tint) {
  if (m_tint == tint) return;
  m_tint = tint;
  update();
}

void SymbolView::setFrameSize(QSize frame) {
  m_frame = frame;
  updateGeometry();
  update();
}

QSize SymbolView::sizeHint() const { return m_frame; }

void SymbolView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = CompanionPalette::matching(palette()).color(m_tint);
  const qreal ratio = devicePixelRatioF();
  // Drawing the symbol's paths costs more than copying it: it is drawn again only when
  // its colour or pixel ratio changed.
  if (m_drawn.isNull() || m_drawnColor != color || m_drawn.devicePixelRatio() != ratio) {
    m_drawn = SystemSymbols::image(m_symbol, color, m_symbolSize, ratio);
    m_drawnColor = color;
  }
  const QPoint origin((width() - m_symbolSize) / 2, (height() - m_symbolSize) / 2);
  painter.drawImage(origin, m_drawn);
}

}  // namespace wrenlow
