/*
 * Puts a symbol beside a word-wrapped text and passes text and tint changes on to the two. The
 * text is created first because its font decides the symbol's size and the gap, both fixed at
 * construction.
 */
#include "WrenlowMac/gui/widgets/SymbolLabel.h"

#include "WrenlowMac/gui/widgets/SymbolView.h"

#include <QFontMetrics>
#include <QHBoxLayout>

#include <cmath>

namespace wrenlow {

SymbolLabel::SymbolLabel(std::string symbol, const QString& text, TextStyle style, Tint tint,
                         QWidget* parent, Role role)
    : QWidget(parent) {
  m_text = role == Role::heading ? new HeadingLabel(text, style, tint, this)
                                 : new TextLabel(text, style, tint, this);
  m_text->setWordWrap(true);
  const QFontMetrics metrics(m_text->font());
  // The symbol is a little taller than the capitals and sits in the first line's box.
  const int symbolSize = static_cast<int>(std::lround(metrics.capHeight() * 1.8));
  m_symbol = new SymbolView(std::move(symbol), tint, symbolSize, this);
  // With capitals 10 high the symbol is 18; a line height of 20 gives an 18 by 20 frame, which
  // centres the symbol on the first line once the layout aligns it to the top.
  m_symbol->setFrameSize(QSize(symbolSize, std::max(symbolSize, metrics.height())));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(std::max(6, static_cast<int>(std::lround(metrics.height() * 0.4))));
  layout->addWidget(m_symbol, 0, Qt::AlignTop);
  layout->addWidget(m_text, 1);
}

void SymbolLabel::setText(const QString& text) { m_text->setText(text); }

QString SymbolLabel::text() const { return m_text->text(); }

void SymbolLabel::setTint(Tint tint) {
  m_text->setTint(tint);
  m_symbol->setTint(tint);
}

}  // namespace wrenlow
