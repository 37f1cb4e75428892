#pragma once

namespace wrenlow {

// Gives a session without XDG_RUNTIME_DIR (a bare X server, ssh, a container) the
// private runtime folder Qt looks for, so Qt does not warn on standard error at every
// start: the user's /run/user/<uid> when it is theirs and private, else the folder Qt
// itself would fall back to and create (the system's temporary folder, "runtime-" and
// the user's name), made with mode 0700 when missing. A variable already set, or a
// candidate that is not the user's own with mode 0700, is left alone: Qt's warning about
// it then stands. Call before the QApplication is made; does nothing on macOS.
void provideRuntimeDirectory();

}  // namespace wrenlow
