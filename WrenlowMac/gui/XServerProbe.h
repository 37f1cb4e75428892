#pragma once

#include <string>

namespace wrenlow {

// Whether an X server answers at `display` (an X display name such as ":0"), asked through
// libxcb before Qt would abort without one. True where the window does not open on X11 or
// Wayland (kOpensOnXOrWayland is false), since there is nothing to ask.
bool xServerAnswers(const std::string& display);

}  // namespace wrenlow
