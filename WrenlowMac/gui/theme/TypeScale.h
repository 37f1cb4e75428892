#pragma once

#include "WrenlowMac/gui/theme/TextStyle.h"

#include <QFont>

namespace wrenlow {

// One small type scale: each text style is the base font at a fixed pixel size
// and weight. Sizes follow the macOS scale (body 13 px) and grow with a larger
// base font, never shrink below it, so the user's font setting is honoured.
class TypeScale {
public:
  // A scale over `base`; its size picks the scale factor (13 px and below is 1).
  explicit TypeScale(const QFont& base);
  // A scale over the application's font.
  static TypeScale application();

  QFont font(TextStyle style) const;
  // The pixel size `style` gets in this scale.
  int pixelSize(TextStyle style) const;

private:
  QFont m_base;
  double m_factor = 1.0;
};

}  // namespace wrenlow
