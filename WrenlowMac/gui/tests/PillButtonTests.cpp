#include "WrenlowMac/gui/tests/ContrastRatio.h"
#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/widgets/PillButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace wrenlow {
namespace {

// The button on a window-coloured backdrop, drawn with and without keyboard focus; the
// pixels are read along the middle row from the button's left edge inwards.
struct Drawn {
  QImage unfocused;
  QImage focused;
  QPoint buttonOrigin;
};

Drawn draw(const CompanionPalette& colors, PillButton::Kind kind) {
  QWidget backdrop;
  backdrop.setPalette(colors.widgetPalette());
  backdrop.setAutoFillBackground(true);
  auto* layout = new QHBoxLayout(&backdrop);
  layout->setContentsMargins(20, 20, 20, 20);
  auto* button = new PillButton(QStringLiteral("Scan Locally"), kind, &backdrop);
  auto* other = new PillButton(QStringLiteral("Other"), PillButton::Kind::standard, &backdrop);
  layout->addWidget(button);
  layout->addWidget(other);
  backdrop.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
  backdrop.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&backdrop));

  other->setFocus(Qt::TabFocusReason);
  Drawn drawn;
  drawn.unfocused = backdrop.grab().toImage();
  button->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(button->hasFocus());
  drawn.focused = backdrop.grab().toImage();
  drawn.buttonOrigin = button->pos() + QPoint(0, button->height() / 2);
  return drawn;
}

TEST(PillButtonTest, TheFocusRingIsClearlyVisibleAndApartFromAFilledBezel) {
  struct Row {
    std::string name;
    CompanionPalette colors;
    PillButton::Kind kind;
  };
  const Row rows[] = {
      {"a filled button in the light palette", CompanionPalette::light(),
       PillButton::Kind::prominent},
      {"a filled button in the dark palette", CompanionPalette::dark(),
       PillButton::Kind::prominent},
      {"a plain button in the light palette", CompanionPalette::light(),
       PillButton::Kind::standard},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Drawn drawn = draw(row.colors, row.kind);
    const QColor window = row.colors.windowBackground;
    const QPoint edge = drawn.buttonOrigin;
    // Without focus the button's outer edge is the window itself.
    EXPECT_LT(contrast(drawn.unfocused.pixelColor(edge), window), 1.1);
    // With focus its outer pixel is the ring, in the ring colour and easy to see.
    const QColor ring = drawn.focused.pixelColor(edge);
    EXPECT_GE(contrast(ring, window), 3.0);
    EXPECT_LT(contrast(ring, row.colors.focusRing), 1.2);
    // Between ring and bezel a gap of window colour keeps the two apart, so the ring
    // shows on a bezel of its own colour.
    const QColor gap = drawn.focused.pixelColor(edge + QPoint(2, 0));
    EXPECT_LT(contrast(gap, window), 1.3);
    const QColor bezel = drawn.focused.pixelColor(edge + QPoint(6, 0));
    EXPECT_EQ(bezel, drawn.unfocused.pixelColor(edge + QPoint(6, 0)));
  }
}

}  // namespace
}  // namespace wrenlow
