#include "WrenlowMac/gui/XServerProbe.h"

#include "WrenlowMac/core/Platform.h"

// The window's one check of the system by the preprocessor: only it can leave out the X11
// header, which is there where kOpensOnXOrWayland holds (the assertions keep them agreed).
#if !defined(__APPLE__) && !defined(_WIN32)
#include <xcb/xcb.h>

namespace wrenlow {

static_assert(kOpensOnXOrWayland);

bool xServerAnswers(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

}  // namespace wrenlow
#else
namespace wrenlow {

static_assert(!kOpensOnXOrWayland);

bool xServerAnswers(const std::string&) { return true; }

}  // namespace wrenlow
#endif
