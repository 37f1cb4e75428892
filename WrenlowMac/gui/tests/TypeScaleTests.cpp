#include "WrenlowMac/gui/theme/TypeScale.h"

#include <gtest/gtest.h>

#include <string>

namespace wrenlow {
namespace {

QFont pixelFont(int pixels) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixels);
  return font;
}

TEST(TypeScaleTest, SizesFollowTheBaseFontAndNeverShrinkBelowTheMacScale) {
  struct Row {
    std::string name;
    int basePixels;
    int largeTitle, title2, body, caption2;
  };
  const Row rows[] = {
      {"a 13 px base gives the macOS sizes, small ones raised to 11", 13, 26, 17, 13, 11},
      {"a smaller base does not shrink the scale", 9, 26, 17, 13, 11},
      {"a 20 px base scales every style by 20/13", 20, 40, 26, 20, 15},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const TypeScale scale(pixelFont(row.basePixels));
    EXPECT_EQ(scale.pixelSize(TextStyle::largeTitle), row.largeTitle);
    EXPECT_EQ(scale.pixelSize(TextStyle::title2), row.title2);
    EXPECT_EQ(scale.pixelSize(TextStyle::body), row.body);
    EXPECT_EQ(scale.pixelSize(TextStyle::caption2), row.caption2);
    EXPECT_EQ(scale.font(TextStyle::body).pixelSize(), row.body);
  }
}

TEST(TypeScaleTest, StylesRunFromLargestToSmallestAndHeadlineIsTheBoldBody) {
  const TypeScale scale(pixelFont(13));
  const TextStyle order[] = {TextStyle::largeTitle,  TextStyle::title2,   TextStyle::title3,
                             TextStyle::headline,    TextStyle::body,     TextStyle::callout,
                             TextStyle::subheadline, TextStyle::footnote, TextStyle::caption,
                             TextStyle::caption2};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(scale.pixelSize(order[i]), scale.pixelSize(order[i - 1]));
  }
  EXPECT_EQ(scale.pixelSize(TextStyle::headline), scale.pixelSize(TextStyle::body));
  EXPECT_GT(scale.font(TextStyle::headline).weight(), scale.font(TextStyle::body).weight());
  EXPECT_EQ(scale.font(TextStyle::body).family(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
}  // namespace wrenlow
