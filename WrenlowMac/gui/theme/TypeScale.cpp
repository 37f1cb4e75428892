/*
 * Turns a text style into a font by scaling a fixed table of sizes with the base font's size. The
 * constructor works out the factor once; pixelSize() applies it and font() puts the result on a
 * copy of the base font.
 */
#include "WrenlowMac/gui/theme/TypeScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace wrenlow {
namespace {

struct StyleMetrics {
  double pixels;
  QFont::Weight weight;
};

// The macOS sizes in points, which map one to one onto pixels at scale 1.
StyleMetrics metrics(TextStyle style) {
  switch (style) {
    case TextStyle::largeTitle:
      return {26, QFont::Normal};
    case TextStyle::title2:
      return {17, QFont::Normal};
    case TextStyle::title3:
      return {15, QFont::Normal};
    case TextStyle::headline:
      return {13, QFont::DemiBold};
    case TextStyle::body:
      return {13, QFont::Normal};
    case TextStyle::callout:
      return {12, QFont::Normal};
    case TextStyle::subheadline:
      return {11, QFont::Normal};
    case TextStyle::footnote:
      return {10, QFont::Normal};
    case TextStyle::caption:
      return {10, QFont::Normal};
    case TextStyle::caption2:
      return {10, QFont::Normal};
  }
  return {13, QFont::Normal};
}

constexpr double kBodyPixels = 13.0;
// Below this the sans fonts of a Linux desktop stop being comfortable to read.
constexpr int kSmallestPixels = 11;

double basePixels(const QFont& base) {
  // Qt reports -1 here when the size was set in points; it is then converted, so 12 points at 96
  // dpi are 16 pixels.
  if (base.pixelSize() > 0) return base.pixelSize();
  double dpi = 96.0;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) dpi = screen->logicalDotsPerInch();
  return base.pointSizeF() * dpi / 72.0;
}

}  // namespace

TypeScale::TypeScale(const QFont& base)
    : m_base(base), m_factor(std::max(1.0, basePixels(base) / kBodyPixels)) {}

TypeScale TypeScale::application() { return TypeScale(QGuiApplication::font()); }

int TypeScale::pixelSize(TextStyle style) const {
  // With a 16 pixel base the factor is 16 / 13, so largeTitle becomes 32 and footnote 12. At
  // factor 1, footnote's 10 is lifted to 11.
  const int scaled = static_cast<int>(std::lround(metrics(style).pixels * m_factor));
  return std::max(kSmallestPixels, scaled);
}

QFont TypeScale::font(TextStyle style) const {
  QFont font = m_base;
  font.setPixelSize(pixelSize(style));
  // Replaces the base font's own weight, while its family and slant stay.
  font.setWeight(metrics(style).weight);
  return font;
}

}  // namespace wrenlow
