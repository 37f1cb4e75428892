#pragma once

#include <QUrl>

namespace wrenlow {

// Hands a URL to whatever the desktop opens it with. Returns true when the
// desktop accepted the request, false when it refused it; never throws.
class UrlOpener {
public:
  virtual ~UrlOpener() = default;
  virtual bool open(const QUrl& url) = 0;
};

}  // namespace wrenlow
