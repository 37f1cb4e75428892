#pragma once

#include "WrenlowMac/gui/theme/Tint.h"

#include <QImage>
#include <QWidget>

#include <string>

namespace wrenlow {

// One symbol of SystemSymbols, drawn in a named colour at a given size and
// centred in a fixed frame (the frame defaults to the symbol's size).
class SymbolView final : public QWidget {
  Q_OBJECT

public:
  SymbolView(std::string symbol, Tint tint, int symbolSize, QWidget* parent = nullptr);

  void setSymbol(std::string symbol);
  const std::string& symbol() const { return m_symbol; }
  void setTint(Tint tint);
  Tint tint() const { return m_tint; }
  void setFrameSize(QSize frame);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  std::string m_symbol;
  Tint m_tint;
  int m_symbolSize;
  QSize m_frame;
  // The symbol as last drawn, in the colour it was drawn in.
  QImage m_drawn;
  QColor m_drawnColor;
};

}  // namespace wrenlow
