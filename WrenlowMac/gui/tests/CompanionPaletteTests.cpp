/*
 * Checks the four built-in palettes by contrast ratio, and the rule that picks one of them for a
 * given desktop palette. Translucent colours are first flattened with over(), since a ratio only
 * means something between the colours that end up on screen. The layers in a check must therefore
 * be stacked in the order the window paints them. The later tests feed QPalettes to
 * CompanionPalette::matching, including those the variants produce themselves, so that building a
 * palette and recognising it stay in agreement.
 */
#include "WrenlowMac/gui/tests/ContrastRatio.h"
#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace wrenlow {
namespace {

// `top` (with its alpha) laid over the opaque `bottom`.
QColor over(const QColor& top, const QColor& bottom) {
  // The usual source-over blend for each channel: at alpha 0.14 the result is 0.14 of the top plus
  // 0.86 of the bottom. The result is opaque, so it can serve as the bottom of a further layer.
  const double a = top.alphaF();
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The name is there for failure messages, which would otherwise not tell which palette fell short.
struct Variant {
  std::string name;
  CompanionPalette palette;
};

// Initialised at namespace scope, normally before main creates the QApplication, so the four
// factories must work without one.
const Variant kVariants[] = {{"light", CompanionPalette::light()},
                             {"dark", CompanionPalette::dark()},
                             {"high-contrast light", CompanionPalette::highContrastLight()},
                             {"high-contrast dark", CompanionPalette::highContrastDark()}};

TEST(CompanionPaletteTest, TintedTextStaysReadableOnEverySurfaceItAppearsOn) {
  const Tint tints[] = {Tint::secondary, Tint::blue, Tint::green, Tint::orange, Tint::red};
  for (const Variant& variant : kVariants) {
    const CompanionPalette& p = variant.palette;
    // 7:1 and 4.5:1 are the enhanced and minimum text contrasts of the WCAG guidelines; body text
    // is held to the stricter one in each variant.
    EXPECT_GE(contrast(p.primaryText, p.groupBackground), 7.0) << variant.name;
    EXPECT_GE(contrast(p.primaryText, p.windowBackground), 7.0) << variant.name;
    for (const Tint tint : tints) {
      SCOPED_TRACE(variant.name + " tint " + std::to_string(static_cast<int>(tint)));
      const QColor text = p.color(tint);
      // Status badges: the tint at 0.14 over the group box.
      EXPECT_GE(contrast(text, p.groupBackground), 4.5);
      // Tint and badge fill share a hue, so the fill pulls the background towards the text and
      // lowers the contrast. This makes the check stricter than the one on the bare group box.
      EXPECT_GE(contrast(text, over(withOpacity(text, 0.14), p.groupBackground)), 4.5);
    }
    // The disclaimer: secondary text straight on the window.
    EXPECT_GE(contrast(p.secondaryText, p.windowBackground), 4.5) << variant.name;
    // The local badge: blue at 0.14 over the card's blue at 0.06 over the window.
    const QColor card = over(withOpacity(p.blue, 0.06), p.windowBackground);
    EXPECT_GE(contrast(p.blue, over(withOpacity(p.blue, 0.14), card)), 4.5) << variant.name;
    EXPECT_GE(contrast(p.secondaryText, card), 4.5) << variant.name;
  }
}

TEST(CompanionPaletteTest, TheScrollThumbAndTheFocusRingStandOutFromWhatTheyCross) {
  // Parts of controls need 3:1 against what is around them to be seen at all.
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const CompanionPalette& p = variant.palette;
    // Flattened over the window first, because the thumb colour may carry an alpha that a plain
    // comparison would miss.
    EXPECT_GE(contrast(over(p.scrollThumb, p.windowBackground), p.windowBackground), 3.0);
    // The thumb in use may match the resting one but must not be fainter; this compares two ratios
    // rather than setting a fixed limit.
    EXPECT_GE(contrast(over(p.scrollThumbActive, p.windowBackground), p.windowBackground),
              contrast(over(p.scrollThumb, p.windowBackground), p.windowBackground));
    EXPECT_GE(contrast(p.focusRing, p.windowBackground), 3.0);
    EXPECT_GE(contrast(p.focusRing, p.groupBackground), 3.0);
  }
}

TEST(CompanionPaletteTest, TheChartsMarksStandOutFromTheBoxTheyArePaintedIn) {
  // Marks that carry meaning need 3:1 against their background; high contrast asks 4.5:1.
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    const CompanionPalette& p = variant.palette;
    // The limit comes from the palette's own flag, so a variant that loses the flag is also held
    // to the lower figure here.
    const double needed = p.isHighContrast ? 4.5 : 3.0;
    for (const QColor& mark : {p.chartSent, p.chartReceived, p.chartLateNight}) {
      EXPECT_GE(contrast(mark, p.groupBackground), needed) << mark.name().toStdString();
      // The current day's band lies behind its column.
      EXPECT_GE(contrast(mark, over(p.tileFill, p.groupBackground)), needed)
          << mark.name().toStdString();
    }
    // The readout and the axis figures are text on the box.
    EXPECT_GE(contrast(p.secondaryText, over(p.tileFill, p.groupBackground)), 4.5);
  }
}

TEST(CompanionPaletteTest, SelectedRowsStayReadable) {
  // The all-days table's selected rows: highlighted text on the highlight.
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    // Read from the QPalette rather than from CompanionPalette's fields, since this is what
    // standard Qt item views paint a selection with.
    const QPalette widgets = variant.palette.widgetPalette();
    EXPECT_GE(
        contrast(widgets.color(QPalette::HighlightedText), widgets.color(QPalette::Highlight)),
        4.5);
  }
}

TEST(CompanionPaletteTest, HighContrastTextReachesSevenToOneEverywhere) {
  for (const Variant& variant : kVariants) {
    if (!variant.palette.isHighContrast) continue;
    SCOPED_TRACE(variant.name);
    const CompanionPalette& p = variant.palette;
    // Primary and pink are included here but not in the general tint test, so only the
    // high-contrast variants are checked for them as text.
    for (const Tint tint : {Tint::primary, Tint::secondary, Tint::blue, Tint::green, Tint::orange,
                            Tint::red, Tint::pink}) {
      SCOPED_TRACE(static_cast<int>(tint));
      EXPECT_GE(contrast(p.color(tint), p.groupBackground), 7.0);
      EXPECT_GE(contrast(p.color(tint), p.windowBackground), 7.0);
      EXPECT_GE(contrast(p.color(tint), over(withOpacity(p.color(tint), 0.14), p.groupBackground)),
                7.0);
    }
    // In high contrast the box's border is held to the text limit, not to the 3:1 asked of control
    // parts.
    EXPECT_GE(contrast(p.groupBorder, p.windowBackground), 7.0);
  }
}

TEST(CompanionPaletteTest, TheVariantFollowsTheWindowColourOfAPalette) {
  struct Row {
    std::string name;
    QColor window;
    bool dark;
  };
  // The two mid greys close in on the switch from both sides: 0x82 is 130 and 0x7C is 124, around
  // the middle of 0 to 255 at 127.5. Moving the threshold by more than a few steps breaks one of
  // them.
  const Row rows[] = {
      {"a white window is light", QColor(0xFF, 0xFF, 0xFF), false},
      {"the macOS light grey is light", QColor(0xEC, 0xEC, 0xEC), false},
      {"a mid grey just above half is light", QColor(0x82, 0x82, 0x82), false},
      {"a mid grey just below half is dark", QColor(0x7C, 0x7C, 0x7C), true},
      {"the macOS dark grey is dark", QColor(0x1E, 0x1E, 0x1E), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QPalette palette;
    palette.setColor(QPalette::Window, row.window);
    // The text is kept off pure black and white so that no row counts as high contrast: 0x20 on
    // white is about 16.3:1. With black on white the last check of the loop would fail.
    palette.setColor(QPalette::WindowText,
                     row.dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(CompanionPalette::matching(palette).isDark, row.dark);
    EXPECT_FALSE(CompanionPalette::matching(palette).isHighContrast);
  }
  for (const Variant& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    // A round trip: the QPalette made from a variant must lead back to the same kind of variant. A
    // colour change that moves a high-contrast variant under the detection limit shows up here.
    const CompanionPalette matched = CompanionPalette::matching(variant.palette.widgetPalette());
    EXPECT_EQ(matched.isDark, variant.palette.isDark);
    EXPECT_EQ(matched.isHighContrast, variant.palette.isHighContrast);
  }
}

TEST(CompanionPaletteTest, OnlyTheExtremesOfADesktopThemeReadAsHighContrast) {
  struct Row {
    std::string name;
    QColor window;
    QColor text;
    bool highContrast;
  };
  // The rows pin the limit from both sides. Black on Fusion's light grey must stay below it, or
  // Qt's ordinary light style would switch the window to high contrast.
  const Row rows[] = {
      {"black on white", Qt::white, Qt::black, true},
      {"white on black", Qt::black, Qt::white, true},
      {"near black on white, 19.6:1", Qt::white, QColor(0x0A, 0x0A, 0x0A), true},
      {"Fusion's black on light grey, 18.3:1", QColor(0xEF, 0xEF, 0xEF), Qt::black, false},
      {"a dark theme's light grey on dark grey", QColor(0x2D, 0x2D, 0x2D), QColor(0xDD, 0xDD, 0xDD),
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QPalette palette;
    palette.setColor(QPalette::Window, row.window);
    palette.setColor(QPalette::WindowText, row.text);
    EXPECT_EQ(CompanionPalette::matching(palette).isHighContrast, row.highContrast);
  }
}

TEST(CompanionPaletteTest, WithOpacityScalesTheAlphaAndKeepsTheColour) {
  // The factor multiplies the alpha that is already there: 200 × 0.5 = 100 of 255, not 0.5 of full
  // opacity.
  const QColor faded = withOpacity(QColor(10, 20, 30, 200), 0.5);
  // rgb() leaves the alpha out, so this compares the colour alone.
  EXPECT_EQ(faded.rgb(), QColor(10, 20, 30).rgb());
  // The tolerance covers the rounding of the stored alpha, since one step of 255 is about 0.004.
  EXPECT_NEAR(faded.alphaF(), 100.0 / 255.0, 0.01);
  // A factor above 1 must stop at full opacity, not overflow the alpha.
  EXPECT_EQ(withOpacity(QColor(Qt::red), 2.0).alpha(), 255);
}

}  // namespace
}  // namespace wrenlow
