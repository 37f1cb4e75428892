#pragma once

namespace wrenlow {

// Teaches Qt's accessibility layer the window's own roles: a HeadingLabel is read as a
// heading, a ProgressRow as one busy element named by its sentence, and the activity
// chart as a chart whose days are its elements. Safe to call more than once and from
// any thread; installs once.
void installCompanionAccessibility();

}  // namespace wrenlow
