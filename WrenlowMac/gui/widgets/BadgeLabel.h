#pragma once

#include "WrenlowMac/gui/theme/TextStyle.h"
#include "WrenlowMac/gui/theme/Tint.h"

#include <QLabel>

namespace wrenlow {

// A short text in a tint colour on a rounded background of the same tint at
// opacity 0.14, padded by `padding` (horizontal, vertical).
class BadgeLabel final : public QLabel {
  Q_OBJECT

public:
  BadgeLabel(const QString& text, TextStyle style, Tint tint, QSize padding,
             QWidget* parent = nullptr);

  void setTint(Tint tint);
  Tint tint() const { return m_tint; }
  // Extra space between letters, in pixels.
  void setLetterSpacing(qreal pixels);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Tint m_tint;
  QSize m_padding;
};

}  // namespace wrenlow
