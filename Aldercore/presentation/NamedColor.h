#pragma once

#include <cstdint>

namespace aldercore {

// The named system colours the state theme uses. Each has a light and a dark
// appearance; interfaces pick the one that matches their palette.
enum class NamedColor { purple, pink, red, orange, green, teal, blue, indigo, gray };

struct SRGBColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;

  bool operator==(const SRGBColor&) const = default;
};

// The sRGB value of `color` on a light background.
SRGBColor lightAppearance(NamedColor color);
// The sRGB value of `color` on a dark background: a little brighter, so it keeps its contrast.
SRGBColor darkAppearance(NamedColor color);

}  // namespace aldercore
