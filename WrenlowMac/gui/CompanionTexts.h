#pragma once

#include <QString>

namespace wrenlow {

// The window's texts that depend on the system it runs on. On macOS they are the
// product's own Mac texts, and a database that cannot be read asks for Full Disk Access.
// Elsewhere there is no Full Disk Access and no System Settings: a database that cannot
// be read is one that is not there (or not readable), and the way on is to open a copy.
struct CompanionTexts {
  // True: the permission block sends the user to Full Disk Access; false: it offers
  // "Open Messages Database…" as its primary action.
  bool asksForFullDiskAccess = true;
  // The status badge's text while the database cannot be read.
  QString cannotReadStatus;
  QString subtitle;
  QString progress;
  QString unavailable;
  QString healthNote;

  static CompanionTexts macOS();
  static CompanionTexts otherSystems();
  // The texts of the system this program was built for.
  static CompanionTexts forThisSystem();
};

}  // namespace wrenlow
