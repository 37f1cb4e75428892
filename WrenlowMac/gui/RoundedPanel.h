#pragma once

#include "WrenlowMac/gui/Tint.h"

#include <QWidget>

namespace wrenlow {

// A container painted as a rounded rectangle: a group box (the raised surface
// with a hairline border), a tile (the subtle grey fill), or a tint colour at
// an opacity. Its layout and children are the caller's.
class RoundedPanel final : public QWidget {
  Q_OBJECT

public:
  enum class Fill { group, tile, tinted };

  RoundedPanel(Fill fill, qreal radius, QWidget* parent = nullptr);

  void setTint(Tint tint, qreal opacity);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  Fill m_fill;
  qreal m_radius;
  Tint m_tint = Tint::blue;
  qreal m_opacity = 1.0;
};

}  // namespace wrenlow
