#pragma once

#include "WrenlowMac/gui/UrlOpener.h"

namespace wrenlow {

// Opens URLs through QDesktopServices; call from the GUI thread.
class DesktopUrlOpener final : public UrlOpener {
public:
  bool open(const QUrl& url) override;
};

}  // namespace wrenlow
