#include "WrenlowMac/gui/theme/SystemSymbols.h"

#include <QIcon>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wrenlow {
namespace {

// Every symbol the window and the tray show.
constexpr std::string_view kWindowSymbols[] = {
    "chart.xyaxis.line",
    "macbook.and.iphone",
    "message.fill",
    "heart.text.clipboard",
    "ellipsis",
    "lock.shield",
    "exclamationmark.triangle",
    "exclamationmark.circle",
    "message.badge.waveform",
};

int opaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) > 0x80) ++count;
    }
  }
  return count;
}

int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 0x40) ++count;
    }
  }
  return count;
}

TEST(SystemSymbolsTest, EverySymbolOfTheWindowIsItsOwnVisibleDrawingInTheAskedColour) {
  const QColor orange(0xC4, 0x62, 0x00);
  const QImage placeholder = SystemSymbols::image("no.such.symbol", orange, 32);
  for (const std::string_view name : kWindowSymbols) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(SystemSymbols::isKnown(name));
    const QImage drawn = SystemSymbols::image(name, orange, 32);
    ASSERT_EQ(drawn.size(), QSize(32, 32));
    // Large enough to read as a shape, small enough not to be a filled square.
    const int opaque = opaquePixels(drawn);
    EXPECT_GT(opaque, 32 * 32 / 20);
    EXPECT_LT(opaque, 32 * 32 * 3 / 4);
    EXPECT_GT(differingPixels(drawn, placeholder), 40) << "drawn as the placeholder";

    // Opaque pixels carry the colour asked for (premultiplied, so compare unpremultiplied).
    bool sawColour = false;
    for (int y = 0; y < 32 && !sawColour; ++y) {
      for (int x = 0; x < 32 && !sawColour; ++x) {
        const QColor pixel = drawn.pixelColor(x, y);
        if (pixel.alpha() == 255) {
          EXPECT_EQ(pixel.rgb(), orange.rgb());
          sawColour = true;
        }
      }
    }
    EXPECT_TRUE(sawColour);
  }
}

TEST(SystemSymbolsTest, NoTwoSymbolsLookAlike) {
  std::vector<QImage> drawings;
  for (const std::string_view name : kWindowSymbols)
    drawings.push_back(SystemSymbols::image(name, Qt::black, 32));
  for (std::size_t i = 0; i < drawings.size(); ++i) {
    for (std::size_t j = i + 1; j < drawings.size(); ++j) {
      SCOPED_TRACE(std::string(kWindowSymbols[i]) + " against " + std::string(kWindowSymbols[j]));
      EXPECT_GT(differingPixels(drawings[i], drawings[j]), 40);
    }
  }
}

TEST(SystemSymbolsTest, AnUnknownNameStillDrawsAVisiblePlaceholder) {
  EXPECT_FALSE(SystemSymbols::isKnown("questionmark.app.dashed"));
  EXPECT_FALSE(SystemSymbols::isKnown(""));
  for (const std::string_view name :
       {std::string_view("questionmark.app.dashed"), std::string_view()}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_GT(opaquePixels(SystemSymbols::image(name, Qt::black, 24)), 24 * 24 / 20);
  }
}

TEST(SystemSymbolsTest, HighDensityDrawingsHaveTheDevicePixelsAndTheSameShape) {
  const QImage single = SystemSymbols::image("lock.shield", Qt::black, 16, 1.0);
  const QImage doubled = SystemSymbols::image("lock.shield", Qt::black, 16, 2.0);
  ASSERT_EQ(doubled.size(), QSize(32, 32));
  EXPECT_EQ(doubled.deviceIndependentSize(), QSizeF(16, 16));
  // The doubled drawing covers about four times the pixels of the single one.
  const double ratio = double(opaquePixels(doubled)) / opaquePixels(single);
  EXPECT_GT(ratio, 3.0);
  EXPECT_LT(ratio, 5.0);
}

TEST(SystemSymbolsTest, IconsDrawWithoutAnIconThemeAndFadeWhenDisabled) {
  const QString previousTheme = QIcon::themeName();
  QIcon::setThemeName(QString());
  const QIcon icon = SystemSymbols::icon("message.badge.waveform", Qt::black);
  ASSERT_FALSE(icon.isNull());
  const QImage normal = icon.pixmap(QSize(22, 22)).toImage();
  const QImage disabled = icon.pixmap(QSize(22, 22), QIcon::Disabled).toImage();
  QIcon::setThemeName(previousTheme);

  EXPECT_GT(opaquePixels(normal), 22 * 22 / 20);
  int strongestDisabledAlpha = 0;
  for (int y = 0; y < disabled.height(); ++y) {
    for (int x = 0; x < disabled.width(); ++x)
      strongestDisabledAlpha = std::max(strongestDisabledAlpha, qAlpha(disabled.pixel(x, y)));
  }
  EXPECT_GT(strongestDisabledAlpha, 0);
  EXPECT_LT(strongestDisabledAlpha, 0x80);
}

}  // namespace
}  // namespace wrenlow
