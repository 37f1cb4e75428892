#pragma once

namespace wrenlow {

// The text styles the window uses, named after the macOS text styles they stand
// for, from the largest to the smallest.
enum class TextStyle {
  largeTitle,
  title2,
  title3,
  headline,
  body,
  callout,
  subheadline,
  footnote,
  caption,
  caption2,
};

}  // namespace wrenlow
