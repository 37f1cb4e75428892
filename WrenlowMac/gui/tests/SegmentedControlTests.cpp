#include "WrenlowMac/gui/widgets/SegmentedControl.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace wrenlow {
namespace {

std::vector<SegmentedControl::Option> windowOptions() {
  return {{QStringLiteral("30 days"), 30},
          {QStringLiteral("90 days"), 90},
          {QStringLiteral("1 year"), 365}};
}

TEST(SegmentedControlTest, SettingTheValueSelectsOneSegmentWithoutAnnouncingIt) {
  SegmentedControl control(QStringLiteral("Time window"), windowOptions());
  QSignalSpy activated(&control, &SegmentedControl::valueActivated);
  EXPECT_EQ(control.value(), std::nullopt);

  control.setValue(90);
  EXPECT_EQ(control.value(), 90);
  control.setValue(365);
  EXPECT_EQ(control.value(), 365);
  EXPECT_FALSE(control.segment(90)->isChecked());
  // A value no segment offers leaves none selected rather than a stale one.
  control.setValue(7);
  EXPECT_EQ(control.value(), std::nullopt);
  EXPECT_EQ(activated.count(), 0);
}

TEST(SegmentedControlTest, ClickingASegmentSelectsItAndAnnouncesItsValue) {
  SegmentedControl control(QStringLiteral("Time window"), windowOptions());
  control.setValue(90);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  QSignalSpy activated(&control, &SegmentedControl::valueActivated);

  QAbstractButton* thirty = control.segment(30);
  ASSERT_NE(thirty, nullptr);
  QTest::mouseClick(thirty, Qt::LeftButton);
  EXPECT_EQ(control.value(), 30);
  ASSERT_EQ(activated.count(), 1);
  EXPECT_EQ(activated.at(0).at(0).toInt(), 30);
  EXPECT_EQ(control.segment(365)->text(), QStringLiteral("1 year"));
  EXPECT_EQ(control.accessibleName(), QStringLiteral("Time window"));
}

}  // namespace
}  // namespace wrenlow
