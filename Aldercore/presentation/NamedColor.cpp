#include "Aldercore/presentation/NamedColor.h"

namespace aldercore {

// The familiar system hues of the platforms our users come from, so a state keeps
// the colour they know from the phone and the watch.
SRGBColor lightAppearance(NamedColor color) {
  switch (color) {
    case NamedColor::purple:
      return {175, 82, 222};
    case NamedColor::pink:
      return {255, 45, 85};
    case NamedColor::red:
      return {255, 59, 48};
    case NamedColor::orange:
      return {255, 149, 0};
    case NamedColor::green:
      return {52, 199, 89};
    case NamedColor::teal:
      return {48, 176, 199};
    case NamedColor::blue:
      return {0, 122, 255};
    case NamedColor::indigo:
      return {88, 86, 214};
    case NamedColor::gray:
      return {142, 142, 147};
  }
  return {142, 142, 147};
}

SRGBColor darkAppearance(NamedColor color) {
  switch (color) {
    case NamedColor::purple:
      return {191, 90, 242};
    case NamedColor::pink:
      return {255, 55, 95};
    case NamedColor::red:
      return {255, 69, 58};
    case NamedColor::orange:
      return {255, 159, 10};
    case NamedColor::green:
      return {48, 209, 88};
    case NamedColor::teal:
      return {64, 200, 224};
    case NamedColor::blue:
      return {10, 132, 255};
    case NamedColor::indigo:
      return {94, 92, 230};
    case NamedColor::gray:
      return {152, 152, 157};
  }
  return {152, 152, 157};
}

}  // namespace aldercore
