/*
 * Draws named symbols as vector shapes and offers them as images or as icons that redraw at the
 * size asked. image() prepares a transparent square and scales its painter to a 24-unit grid, then
 * draw() picks the shape function by name, or the placeholder. icon() wraps a name and a colour in
 * an icon engine, which calls image() again for each paint or pixmap request. Shape functions set
 * their own pen and brush and expect a fresh painter in grid units.
 */
#include "WrenlowMac/gui/theme/SystemSymbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace wrenlow::SystemSymbols {
namespace {

// Every symbol is drawn on a 24 × 24 grid; the painter is scaled to the size asked.
constexpr qreal kGrid = 24.0;
// In grid units, so lines thicken with the symbol: at 48 pixels the scale is 2 and this stroke is
// 3.6 pixels wide.
constexpr qreal kStroke = 1.8;

// isKnown() searches this list while draw() compares against its own literals, so a new symbol has
// to be added in both places. The views point at string literals, which keeps the span from
// knownNames() valid for the life of the program.
constexpr std::array<std::string_view, 9> kNames = {
    "chart.xyaxis.line",
    "macbook.and.iphone",
    "message.fill",
    "heart.text.clipboard",
    "ellipsis",
    "lock.shield",
    "exclamationmark.triangle",
    "exclamationmark.circle",
    "message.badge.waveform",
};

// Round caps and joins reach half the width past a line's end, so shapes near the grid's edge need
// that much room: 0.9 units at the usual stroke.
QPen strokePen(const QColor& color, qreal width = kStroke) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A speech bubble: a wide ellipse with a tail at the lower left.
QPainterPath bubblePath() {
  QPainterPath body;
  body.addEllipse(QRectF(2.0, 3.0, 20.0, 15.5));
  QPainterPath tail;
  tail.moveTo(5.2, 14.5);
  tail.quadTo(5.4, 19.0, 2.8, 21.2);
  tail.quadTo(8.0, 20.6, 10.6, 17.6);
  tail.closeSubpath();
  // Merging the two outlines matters when the bubble is stroked, as drawMessageWaveform() does;
  // otherwise the ellipse's edge would show as a line across the tail.
  return body.united(tail).simplified();
}

void drawChart(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.drawPolyline(QPolygonF({{3.5, 3.0}, {3.5, 20.5}, {21.0, 20.5}}));
  p.drawPolyline(QPolygonF({{7.0, 15.5}, {10.5, 10.0}, {14.0, 13.5}, {20.0, 5.5}}));
}

void drawMacbookAndIphone(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3.0, 5.0, 14.5, 10.5), 1.2, 1.2);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(0.8, 16.8, 17.6, 2.2), 1.0, 1.0);
  // The phone stands in front of the laptop's right edge: clear a margin around it.
  const QRectF phone(16.8, 8.5, 6.2, 12.5);
  // Clear erases pixels to transparent, so this shape needs an image of its own with alpha, which
  // image() provides. Run straight on a widget's painter it would erase what lies behind the icon.
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  // Clear ignores the colour; the brush just has to cover the area, here the phone's rectangle
  // grown by 1.6 units on each side.
  p.setBrush(Qt::black);
  p.drawRoundedRect(phone.adjusted(-1.6, -1.6, 1.6, 1.6), 2.4, 2.4);
  // Normal blending must return before the phone is outlined, or its outline would be erased as
  // well.
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setBrush(Qt::NoBrush);
  p.setPen(strokePen(c, 1.6));
  p.drawRoundedRect(phone, 1.4, 1.4);
  p.setPen(strokePen(c, 1.4));
  p.drawLine(QPointF(19.2, 18.8), QPointF(20.6, 18.8));
}

void drawMessageFill(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(bubblePath());
}

void drawHeartClipboard(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(4.5, 4.5, 15.0, 17.5), 2.2, 2.2);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawRoundedRect(QRectF(8.5, 2.2, 7.0, 4.2), 1.4, 1.4);
  QPainterPath heart;
  // The outline starts and ends at the lower tip, running up the left lobe to the notch at (12,
  // 10.1) and back down the right.
  heart.moveTo(12.0, 16.2);
  heart.cubicTo(7.2, 13.0, 7.6, 9.0, 10.0, 8.8);
  heart.cubicTo(11.0, 8.7, 11.7, 9.4, 12.0, 10.1);
  heart.cubicTo(12.3, 9.4, 13.0, 8.7, 14.0, 8.8);
  heart.cubicTo(16.4, 9.0, 16.8, 13.0, 12.0, 16.2);
  p.drawPath(heart);
  p.setPen(strokePen(c, 1.5));
  p.drawLine(QPointF(8.5, 19.0), QPointF(15.5, 19.0));
}

void drawEllipsis(QPainter& p, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (qreal x : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(x, 12.0), 2.0, 2.0);
}

void drawLockShield(QPainter& p, const QColor& c) {
  QPainterPath shield;
  shield.moveTo(12.0, 2.2);
  shield.lineTo(20.0, 5.2);
  shield.lineTo(20.0, 11.0);
  shield.cubicTo(20.0, 16.4, 16.6, 20.0, 12.0, 22.0);
  shield.cubicTo(7.4, 20.0, 4.0, 16.4, 4.0, 11.0);
  shield.lineTo(4.0, 5.2);
  shield.closeSubpath();
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shield);
  p.setPen(strokePen(c, 1.5));
  QPainterPath shackle;
  shackle.moveTo(10.0, 11.5);
  shackle.lineTo(10.0, 9.8);
  // Starts at the left end of the circle, exactly where the line before it stopped, and the
  // negative sweep runs clockwise over the top to (14, 9.8).
  shackle.arcTo(QRectF(10.0, 7.8, 4.0, 4.0), 180.0, -180.0);
  shackle.lineTo(14.0, 11.5);
  p.drawPath(shackle);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  // Painted last so that the lock's body, whose top is at 11.2, covers the shackle's ends at 11.5.
  p.drawRoundedRect(QRectF(8.6, 11.2, 6.8, 5.4), 1.0, 1.0);
}

void drawExclamationMark(QPainter& p, const QColor& c, qreal top, qreal bottom, qreal dot) {
  p.setPen(strokePen(c, 2.1));
  p.drawLine(QPointF(12.0, top), QPointF(12.0, bottom));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(12.0, dot), 1.25, 1.25);
}

void drawTriangle(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({{12.0, 3.0}, {22.0, 20.5}, {2.0, 20.5}}));
  drawExclamationMark(p, c, 9.0, 14.0, 17.2);
}

void drawCircle(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(12.0, 12.0), 9.5, 9.5);
  drawExclamationMark(p, c, 7.0, 12.8, 16.5);
}

void drawMessageWaveform(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawPath(bubblePath());
  p.setPen(strokePen(c, 1.7));
  const std::array<std::pair<qreal, qreal>, 5> bars = {
      {{7.5, 1.4}, {9.75, 3.2}, {12.0, 4.6}, {14.25, 2.6}, {16.5, 1.4}}};
  // 10.75 is the centre height of the bubble's ellipse (3.0 + 15.5 / 2), so each bar reaches
  // equally far up and down; the middle one runs from 6.15 to 15.35.
  for (const auto& [x, half] : bars) p.drawLine(QPointF(x, 10.75 - half), QPointF(x, 10.75 + half));
}

// A rounded square with a centred dot: clearly a symbol slot, never an empty space.
void drawPlaceholder(QPainter& p, const QColor& c) {
  p.setPen(strokePen(c));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(3.5, 3.5, 17.0, 17.0), 4.0, 4.0);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(QPointF(12.0, 12.0), 2.6, 2.6);
}

void draw(QPainter& p, std::string_view name, const QColor& c) {
  if (name == "chart.xyaxis.line") return drawChart(p, c);
  if (name == "macbook.and.iphone") return drawMacbookAndIphone(p, c);
  if (name == "message.fill") return drawMessageFill(p, c);
  if (name == "heart.text.clipboard") return drawHeartClipboard(p, c);
  if (name == "ellipsis") return drawEllipsis(p, c);
  if (name == "lock.shield") return drawLockShield(p, c);
  if (name == "exclamationmark.triangle") return drawTriangle(p, c);
  if (name == "exclamationmark.circle") return drawCircle(p, c);
  if (name == "message.badge.waveform") return drawMessageWaveform(p, c);
  drawPlaceholder(p, c);
}

// Keeps the name and colour instead of finished pixels, so each request is drawn at its own size
// and stays sharp.
class SymbolIconEngine final : public QIconEngine {
public:
  SymbolIconEngine(std::string name, QColor color) : m_name(std::move(name)), m_color(color) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    // The image gets as many pixels as the target device has: a side of 24 at ratio 2 is drawn
    // with 48 pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage drawn = image(m_name, colorFor(mode), side, ratio);
    // The symbol stays square and centred: in a 40 × 24 rectangle it is 24 wide and starts 8
    // pixels from the left.
    const QRect target(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2,
                       side, side);
    painter->drawImage(target, drawn);
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    if (side <= 0) return {};
    QPixmap result(size);
    // A new pixmap's contents are undefined, and the strips beside a centred symbol are not
    // painted later.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(QPoint((size.width() - side) / 2, (size.height() - side) / 2),
                      image(m_name, colorFor(mode), side));
    return result;
  }

  QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }
  QString key() const override { return QStringLiteral("wrenlow.symbol"); }
  QString iconName() override { return QString::fromStdString(m_name); }
  // An unknown name still draws the placeholder, so there is no empty icon to report.
  bool isNull() override { return false; }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
  }

private:
  QColor colorFor(QIcon::Mode mode) const {
    // Just the disabled mode fades; normal, active and selected share the full colour.
    return mode == QIcon::Disabled ? withAlpha(m_color, 0.35) : m_color;
  }
  static QColor withAlpha(QColor color, double factor) {
    color.setAlphaF(static_cast<float>(color.alphaF() * factor));
    return color;
  }

  std::string m_name;
  QColor m_color;
};

}  // namespace

std::span<const std::string_view> knownNames() { return kNames; }

bool isKnown(std::string_view name) {
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

QImage image(std::string_view name, const QColor& color, int pixelSize, qreal devicePixelRatio) {
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // Rounds up so a fractional ratio does not cut the symbol: 17 logical pixels at 1.5 make 25.5,
  // hence 26. A size of zero or less still yields a 1 × 1 image.
  const int side = std::max(1, static_cast<int>(std::ceil(pixelSize * ratio)));
  QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
  result.fill(Qt::transparent);
  // Has to be set before the painter opens on the image, because the painter takes its base scale
  // from it.
  result.setDevicePixelRatio(ratio);
  QPainter painter(&result);
  painter.setRenderHint(QPainter::Antialiasing);
  // The painter already maps logical pixels onto the image's device pixels.
  const qreal logical = side / ratio;
  // Computed from the rounded side, so the grid fills the whole image: 26 / 1.5 is 17.33 logical
  // pixels, not 17.
  painter.scale(logical / kGrid, logical / kGrid);
  draw(painter, name, color);
  return result;
}

QIcon icon(std::string_view name, const QColor& color) {
  // QIcon takes ownership of the engine. The name is copied into a string because the icon can
  // outlive the text behind the view.
  return QIcon(new SymbolIconEngine(std::string(name), color));
}

}  // namespace wrenlow::SystemSymbols
