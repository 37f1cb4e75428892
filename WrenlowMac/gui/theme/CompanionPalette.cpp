/*
 * Fills in the window's four colour sets, chooses one of them for a given desktop palette, and
 * turns a set back into a QPalette for widgets. The high-contrast sets start as copies of the
 * plain ones and overwrite the colours, so isDark carries over from the copy. The choice rests on
 * two measurements of the desktop's colours: the contrast between text and window, and the
 * window's lightness. The sets are plain values with no shared state, so a caller can copy or
 * alter one freely.
 */
#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <algorithm>
#include <cmath>

namespace wrenlow {

CompanionPalette CompanionPalette::light() {
  CompanionPalette palette;
  palette.isDark = false;
  palette.windowBackground = QColor(0xF5, 0xF5, 0xF7);
  palette.groupBackground = QColor(0xFF, 0xFF, 0xFF);
  // A fourth number is the alpha. The border, tile fill, separator and scroll thumbs are
  // translucent, so they take on part of whatever lies beneath them: 0x17 is 23 of 255, about 9
  // percent black.
  palette.groupBorder = QColor(0x00, 0x00, 0x00, 0x17);
  palette.tileFill = QColor(0x78, 0x78, 0x80, 0x1A);
  palette.separator = QColor(0x00, 0x00, 0x00, 0x1A);
  palette.scrollThumb = QColor(0x00, 0x00, 0x00, 0x80);
  palette.scrollThumbActive = QColor(0x00, 0x00, 0x00, 0xA6);
  palette.focusRing = QColor(0x00, 0x58, 0xB8);
  palette.primaryText = QColor(0x1D, 0x1D, 0x1F);
  palette.secondaryText = QColor(0x62, 0x62, 0x66);
  palette.blue = QColor(0x00, 0x58, 0xB8);
  palette.green = QColor(0x17, 0x6E, 0x30);
  palette.orange = QColor(0x9E, 0x4F, 0x00);
  palette.red = QColor(0xBA, 0x18, 0x18);
  palette.pink = QColor(0xB7, 0x1A, 0x4A);
  palette.chartSent = QColor(0x00, 0x58, 0xB8);
  palette.chartReceived = QColor(0xC2, 0x5E, 0x00);
  palette.chartLateNight = QColor(0x7B, 0x3F, 0xA8);
  return palette;
}

CompanionPalette CompanionPalette::dark() {
  // isHighContrast is left at its default of false here and in light(); the high-contrast builders
  // switch it on afterwards.
  CompanionPalette palette;
  palette.isDark = true;
  palette.windowBackground = QColor(0x1E, 0x1E, 0x20);
  palette.groupBackground = QColor(0x2A, 0x2A, 0x2D);
  palette.groupBorder = QColor(0xFF, 0xFF, 0xFF, 0x14);
  palette.tileFill = QColor(0x78, 0x78, 0x80, 0x33);
  palette.separator = QColor(0xFF, 0xFF, 0xFF, 0x1F);
  palette.scrollThumb = QColor(0xFF, 0xFF, 0xFF, 0x73);
  palette.scrollThumbActive = QColor(0xFF, 0xFF, 0xFF, 0x99);
  palette.focusRing = QColor(0x6C, 0xB2, 0xFF);
  palette.primaryText = QColor(0xF2, 0xF2, 0xF7);
  palette.secondaryText = QColor(0xB2, 0xB2, 0xB8);
  palette.blue = QColor(0x6C, 0xB2, 0xFF);
  palette.green = QColor(0x3C, 0xD3, 0x5A);
  palette.orange = QColor(0xFF, 0xA3, 0x2B);
  palette.red = QColor(0xFF, 0x94, 0x8F);
  palette.pink = QColor(0xFF, 0x8F, 0xA9);
  palette.chartSent = QColor(0x6C, 0xB2, 0xFF);
  palette.chartReceived = QColor(0xFF, 0xA3, 0x2B);
  palette.chartLateNight = QColor(0xC9, 0x9B, 0xFF);
  return palette;
}

CompanionPalette CompanionPalette::highContrastLight() {
  // Starting from light() keeps isDark false. Each colour field is replaced below, but a field
  // added later to light() alone would show up here with its ordinary, lower-contrast value.
  CompanionPalette palette = light();
  palette.isHighContrast = true;
  palette.windowBackground = QColor(0xFF, 0xFF, 0xFF);
  palette.groupBackground = QColor(0xFF, 0xFF, 0xFF);
  palette.groupBorder = QColor(0x00, 0x00, 0x00);
  palette.tileFill = QColor(0x00, 0x00, 0x00, 0x14);
  palette.separator = QColor(0x00, 0x00, 0x00, 0x99);
  palette.scrollThumb = QColor(0x00, 0x00, 0x00, 0xB3);
  palette.scrollThumbActive = QColor(0x00, 0x00, 0x00);
  palette.focusRing = QColor(0x00, 0x3A, 0x8C);
  palette.primaryText = QColor(0x00, 0x00, 0x00);
  palette.secondaryText = QColor(0x2E, 0x2E, 0x33);
  palette.blue = QColor(0x00, 0x3A, 0x8C);
  palette.green = QColor(0x0B, 0x4F, 0x21);
  palette.orange = QColor(0x73, 0x38, 0x00);
  palette.red = QColor(0x8F, 0x00, 0x00);
  palette.pink = QColor(0x85, 0x0E, 0x35);
  palette.chartSent = QColor(0x00, 0x3A, 0x8C);
  palette.chartReceived = QColor(0x8A, 0x43, 0x00);
  palette.chartLateNight = QColor(0x56, 0x1D, 0x85);
  return palette;
}

CompanionPalette CompanionPalette::highContrastDark() {
  // Starting from dark() keeps isDark true, which widgetPalette() needs to put black text on the
  // light selection colour.
  CompanionPalette palette = dark();
  palette.isHighContrast = true;
  palette.windowBackground = QColor(0x00, 0x00, 0x00);
  palette.groupBackground = QColor(0x00, 0x00, 0x00);
  palette.groupBorder = QColor(0xFF, 0xFF, 0xFF);
  palette.tileFill = QColor(0xFF, 0xFF, 0xFF, 0x1F);
  palette.separator = QColor(0xFF, 0xFF, 0xFF, 0x99);
  palette.scrollThumb = QColor(0xFF, 0xFF, 0xFF, 0xB3);
  palette.scrollThumbActive = QColor(0xFF, 0xFF, 0xFF);
  palette.focusRing = QColor(0xFF, 0xE0, 0x4D);
  palette.primaryText = QColor(0xFF, 0xFF, 0xFF);
  palette.secondaryText = QColor(0xE0, 0xE0, 0xE6);
  palette.blue = QColor(0x9C, 0xCF, 0xFF);
  palette.green = QColor(0x85, 0xF0, 0x9C);
  palette.orange = QColor(0xFF, 0xC8, 0x70);
  palette.red = QColor(0xFF, 0xB8, 0xB3);
  palette.pink = QColor(0xFF, 0xB8, 0xCA);
  palette.chartSent = QColor(0x9C, 0xCF, 0xFF);
  palette.chartReceived = QColor(0xFF, 0xC8, 0x70);
  palette.chartLateNight = QColor(0xE2, 0xC6, 0xFF);
  return palette;
}

namespace {

// The WCAG relative luminance, from 0 for black to 1 for white. It reads red, green and blue and
// ignores alpha, so a translucent colour is measured as if it were opaque.
double relativeLuminance(const QColor& color) {
  auto channel = [](double c) {
    // Undoes the sRGB curve before weighting: channel 0x80 is 0.502 as stored but about 0.216 as
    // linear light. Small values take the straight segment of the curve.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
         0.0722 * channel(color.blueF());
}

// Gives the same result whichever colour comes first, from 1 for equal colours to 21 for black and
// white: (1 + 0.05) / (0 + 0.05) = 21. The 0.05 also keeps the divisor above zero for black.
double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

CompanionPalette CompanionPalette::matching(const QPalette& palette) {
  // The Active group is named outright, so the result does not depend on which colour group the
  // palette has as its current one.
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
  // Ordinary themes stay below 19:1 (Fusion's black on #EFEFEF is 18.3:1); the
  // high-contrast themes of desktops use the pure extremes, 21:1.
  const bool highContrast = contrastRatio(window, text) >= 19.0;
  // QColor's lightness is the mean of the largest and smallest channel, so #1E1E20 gives 31 and
  // counts as dark, while #F5F5F7 gives 246. A palette made by widgetPalette() leads back to the
  // variant it came from: dark() has a contrast near 15:1 and stays dark(), highContrastDark() has
  // 21:1.
  if (window.lightness() < 128) return highContrast ? highContrastDark() : dark();
  return highContrast ? highContrastLight() : light();
}

QColor CompanionPalette::color(Tint tint) const {
  // Without a default case, a compiler that warns about unhandled enumerators can point here when
  // Tint grows.
  switch (tint) {
    case Tint::primary:
      return primaryText;
    case Tint::secondary:
      return secondaryText;
    case Tint::blue:
      return blue;
    case Tint::green:
      return green;
    case Tint::orange:
      return orange;
    case Tint::red:
      return red;
    case Tint::pink:
      return pink;
  }
  // Reached just for a value outside the enumerators, which then reads as ordinary text.
  return primaryText;
}

QPalette CompanionPalette::widgetPalette() const {
  QPalette palette;
  // Derived from primaryText, so disabled text is a faded form of the same colour in both light
  // and dark variants.
  const QColor disabledText = withOpacity(primaryText, 0.35);
  palette.setColor(QPalette::Window, windowBackground);
  palette.setColor(QPalette::WindowText, primaryText);
  palette.setColor(QPalette::Base, groupBackground);
  // Alternate rows take the window colour and so stand apart from the group colour used for Base.
  // In the two high-contrast variants both colours are equal, and the rows look alike.
  palette.setColor(QPalette::AlternateBase, windowBackground);
  palette.setColor(QPalette::Text, primaryText);
  palette.setColor(QPalette::Button, groupBackground);
  palette.setColor(QPalette::ButtonText, primaryText);
  palette.setColor(QPalette::BrightText, isDark ? QColor(Qt::black) : QColor(Qt::white));
  palette.setColor(QPalette::Highlight, blue);
  // The dark variants' blue is light, so text on a selection is dark there.
  palette.setColor(QPalette::HighlightedText, isDark ? QColor(Qt::black) : QColor(Qt::white));
  palette.setColor(QPalette::Link, blue);
  palette.setColor(QPalette::ToolTipBase, groupBackground);
  palette.setColor(QPalette::ToolTipText, primaryText);
  palette.setColor(QPalette::PlaceholderText, secondaryText);
  palette.setColor(QPalette::Mid, separator);
  // The bevel's light side must be brighter than the button. In dark(), lighter(130) raises the
  // group colour's brightness from 45 to about 58.
  palette.setColor(QPalette::Light, isDark ? groupBackground.lighter(130) : QColor(Qt::white));
  palette.setColor(QPalette::Dark, isDark ? QColor(0x10, 0x10, 0x12) : QColor(0xA0, 0xA0, 0xA6));
  // The two-argument setColor() above writes all colour groups at once, so these Disabled entries
  // have to come after it; set earlier, they would be overwritten with the full-strength text.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
  return palette;
}

QColor withOpacity(QColor color, double opacity) {
  // The factor applies to the alpha the colour already has: 0.5 at opacity 0.35 becomes 0.175.
  // Clamping keeps the result in the range setAlphaF() accepts when the factor is negative or
  // above 1.
  color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
  return color;
}

}  // namespace wrenlow
