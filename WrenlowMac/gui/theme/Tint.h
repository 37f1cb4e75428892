#pragma once

namespace wrenlow {

// The named colours of the window. `primary` and `secondary` are the two text
// colours; the others are the system accent colours the window tints with.
enum class Tint {
  primary,
  secondary,
  blue,
  green,
  orange,
  red,
  pink,
};

}  // namespace wrenlow
