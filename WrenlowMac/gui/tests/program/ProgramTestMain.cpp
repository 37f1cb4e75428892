// GoogleTest main for the tests that run the WrenlowMac program itself: a
// QCoreApplication only, since the program, not this process, shows the window.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
