#pragma once

#include "WrenlowMac/gui/theme/Tint.h"

#include <QColor>
#include <QPalette>

namespace wrenlow {

// The window's colours in a light and a dark variant, each also in high contrast. The
// accent colours are the macOS system colours, darkened in the light variant and
// lightened in the dark one where needed so text in them stays readable on the window
// background; the high-contrast variants go further, to 7:1 for every text.
struct CompanionPalette {
  bool isDark = false;
  bool isHighContrast = false;
  QColor windowBackground;
  QColor groupBackground;
  QColor groupBorder;
  QColor tileFill;
  QColor separator;
  // The scroll bar's thumb at rest, and while hovered or dragged.
  QColor scrollThumb;
  QColor scrollThumbActive;
  // The keyboard focus ring around buttons and segments.
  QColor focusRing;
  QColor primaryText;
  QColor secondaryText;
  QColor blue;
  QColor green;
  QColor orange;
  QColor red;
  QColor pink;
  // The activity chart's marks: sent and received messages, and late-night messages.
  QColor chartSent;
  QColor chartReceived;
  QColor chartLateNight;

  static CompanionPalette light();
  static CompanionPalette dark();
  static CompanionPalette highContrastLight();
  static CompanionPalette highContrastDark();
  // The variant that fits `palette`: dark when its window colour is dark, high contrast
  // when its text and window colours are the extremes a desktop's high-contrast theme
  // uses (black on white or white on black, 19:1 or more).
  static CompanionPalette matching(const QPalette& palette);

  QColor color(Tint tint) const;
  // A whole widget palette in these colours, for the application or a window.
  QPalette widgetPalette() const;
};

// `color` with its alpha multiplied by `opacity` (0 to 1).
QColor withOpacity(QColor color, double opacity);

}  // namespace wrenlow
