// The WrenlowMac app: the Qt application object, the shell, and its main window.
#include "WrenlowMac/gui/WrenlowMacApp.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Solvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Solvane"));
  QApplication::setStyle(QStringLiteral("Fusion"));

  wrenlow::WrenlowMacApp app;
  app.openMainWindow();
  return application.exec();
}
