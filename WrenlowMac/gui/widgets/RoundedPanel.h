#pragma once

#include "WrenlowMac/gui/theme/Tint.h"

#include <QImage>
#include <QWidget>

namespace wrenlow {

struct CompanionPalette;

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
  QColor fillColor(const CompanionPalette& colors) const;
  void paintPanel(QPainter& painter, const QRectF& bounds, const CompanionPalette& colors) const;

  Fill m_fill;
  qreal m_radius;
  Tint m_tint = Tint::blue;
  qreal m_opacity = 1.0;
  // The panel drawn small, for the palette and pixel ratio it was drawn in.
  QImage m_slices;
  qreal m_slicesRatio = 0;
  bool m_slicesDark = false;
};

}  // namespace wrenlow
