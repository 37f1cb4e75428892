/*
 * Passes a URL to the system's handler and returns whether that succeeded.
 */
#include "WrenlowMac/gui/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace wrenlow {

bool DesktopUrlOpener::open(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace wrenlow
