#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

#include <span>
#include <string_view>

namespace wrenlow {

// The window's symbols, drawn by us with QPainter so they look the same on every
// desktop, with or without an icon theme. Every name gives a visible drawing: a
// name this layer does not know gets a neutral placeholder shape, never a blank.
namespace SystemSymbols {

// The names drawn as their own symbol.
std::span<const std::string_view> knownNames();
bool isKnown(std::string_view name);

// `name` drawn in `color` on a transparent square of `pixelSize` logical pixels.
QImage image(std::string_view name, const QColor& color, int pixelSize,
             qreal devicePixelRatio = 1.0);
// An icon that draws `name` in `color` at every size asked of it; its disabled
// form is the same drawing at a third of the opacity.
QIcon icon(std::string_view name, const QColor& color);

}  // namespace SystemSymbols
}  // namespace wrenlow
