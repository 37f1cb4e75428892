#include "WrenlowMac/gui/DailyActivityChart.h"

#include "WrenlowMac/gui/GroupedInteger.h"
#include "WrenlowMac/gui/ValueAxis.h"
#include "WrenlowMac/gui/theme/CompanionPalette.h"
#include "WrenlowMac/gui/theme/TypeScale.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wrenlow {
namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kLateNightMarkHeight = 5;
constexpr int kAxisGap = 6;
constexpr int kPlotHeight = 150;
constexpr double kFocusRingWidth = 2.0;

// `top` laid over the opaque `bottom`: an opaque colour fills a rectangle directly, where
// a translucent one is blended line by line through the raster engine's thread pool.
QColor opaqueOver(const QColor& top, const QColor& bottom) {
  const double a = top.alphaF();
  return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                          float(top.greenF() * a + bottom.greenF() * (1 - a)),
                          float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QString localTime(QTime time) { return time.toString(QStringLiteral("HH:mm")); }

// "31 characters on average", or that none had any text.
QString averageLengthText(const MessageDayAggregate& figures) {
  if (!figures.averageMessageLength) return QStringLiteral("no text to measure");
  const QString rounded = QLocale().toString(*figures.averageMessageLength, 'f', 0);
  return rounded + (rounded == QLatin1String("1") ? QStringLiteral(" character on average")
                                                  : QStringLiteral(" characters on average"));
}

}  // namespace

// Where everything goes at the widget's current size; computed for each paint and each
// pointer position, which is cheap next to the painting itself.
struct DailyActivityChart::Geometry {
  QFont captionFont;
  QFont bodyFont;
  int lineHeight = 0;
  QRect legend;
  QRect readout;
  QRect plot;
  ValueAxis axis;
  double slot = 0;

  double dayLeft(int index) const { return plot.left() + index * slot; }
  double yOf(std::int64_t value) const {
    return plot.bottom() + 1 - double(value) / double(axis.top) * plot.height();
  }
};

DailyActivityChart::DailyActivityChart(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(QStringLiteral("Messages activity by day"));
}

void DailyActivityChart::setDays(std::vector<ScanWindowDay> days) {
  m_days = std::move(days);
  m_current.reset();
  updateGeometry();
  update();
  emit currentDayChanged();
}

void DailyActivityChart::setCurrentDay(std::optional<int> index) {
  if (index && (*index < 0 || *index >= int(m_days.size()))) index.reset();
  if (index == m_current) return;
  m_current = index;
  update();
  if (m_current && QAccessible::isActive()) {
    // A screen reader follows the focused day as it would a list's current item.
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    nameChanged.setChild(*m_current);
    QAccessible::updateAccessibility(&nameChanged);
    if (hasFocus()) {
      QAccessibleEvent focus(this, QAccessible::Focus);
      focus.setChild(*m_current);
      QAccessible::updateAccessibility(&focus);
    }
  }
  emit currentDayChanged();
}

QString DailyActivityChart::dayDescription(int index) const {
  if (index < 0 || index >= int(m_days.size())) return {};
  const ScanWindowDay& day = m_days[std::size_t(index)];
  const MessageDayAggregate& f = day.figures;
  QString date = QLocale().toString(day.date, QStringLiteral("dddd d MMMM yyyy"));
  if (day.partialFrom) date += QStringLiteral(" (from %1)").arg(localTime(*day.partialFrom));
  return date + QStringLiteral(": %1 sent, %2 received, %3 %4, %5 late at night, %6")
                    .arg(groupedInteger(f.sentCount), groupedInteger(f.receivedCount),
                         groupedInteger(f.activeConversationCount),
                         f.activeConversationCount == 1 ? QStringLiteral("conversation")
                                                        : QStringLiteral("conversations"),
                         groupedInteger(f.lateNightCount), averageLengthText(f));
}

QRect DailyActivityChart::dayRect(int index) const {
  if (index < 0 || index >= int(m_days.size())) return {};
  const Geometry g = geometry();
  const int left = int(std::floor(g.dayLeft(index)));
  const int right = int(std::ceil(g.dayLeft(index + 1)));
  return QRect(QPoint(left, g.plot.top()),
               QPoint(std::max(left, right - 1), g.plot.bottom() + kLateNightMarkHeight + 2));
}

QSize DailyActivityChart::sizeHint() const {
  const Geometry g = geometry();
  return {600, g.plot.bottom() + kLateNightMarkHeight + kAxisGap * 2 + g.lineHeight + 2};
}

QSize DailyActivityChart::minimumSizeHint() const { return {240, sizeHint().height()}; }

DailyActivityChart::Geometry DailyActivityChart::geometry() const {
  Geometry g;
  const TypeScale scale(font());
  g.captionFont = scale.font(TextStyle::caption);
  g.bodyFont = scale.font(TextStyle::callout);
  const QFontMetrics caption(g.captionFont);
  const QFontMetrics body(g.bodyFont);
  g.lineHeight = std::max(caption.height(), body.height());

  std::int64_t largest = 0;
  for (const ScanWindowDay& day : m_days)
    largest = std::max(largest, day.figures.sentCount + day.figures.receivedCount);
  g.axis = ValueAxis::fitting(largest);

  // Room above the legend for the focus ring drawn around the whole chart.
  g.legend = QRect(0, 6, width(), g.lineHeight);
  g.readout = QRect(0, g.legend.bottom() + 6, width(), body.height());
  const int axisLabelWidth = caption.horizontalAdvance(groupedInteger(g.axis.top)) + kAxisGap * 2;
  const int top = g.readout.bottom() + 14;
  g.plot = QRect(axisLabelWidth, top, std::max(1, width() - axisLabelWidth - 4), kPlotHeight);
  g.slot = m_days.empty() ? 0 : double(g.plot.width()) / double(m_days.size());
  return g;
}

std::optional<int> DailyActivityChart::dayAt(QPoint position) const {
  const Geometry g = geometry();
  if (m_days.empty() || position.x() < g.plot.left() || position.x() > g.plot.right() ||
      position.y() < g.plot.top() - 8 || position.y() > height())
    return std::nullopt;
  const int index = int((position.x() - g.plot.left()) / g.slot);
  return std::clamp(index, 0, int(m_days.size()) - 1);
}

void DailyActivityChart::paintEvent(QPaintEvent*) {
  const CompanionPalette colors = CompanionPalette::matching(palette());
  const Geometry g = geometry();
  // The chart sits in the Messages box.
  const QColor grid = opaqueOver(colors.separator, colors.groupBackground);
  QPainter painter(this);

  // The legend: what each colour stands for, and the partial first day when there is one.
  painter.setFont(g.captionFont);
  const QFontMetrics caption(g.captionFont);
  const int swatch = caption.ascent() - 2;
  int x = g.plot.left();
  auto legendEntry = [&](const QBrush& brush, const QString& text) {
    const QRect box(x, g.legend.top() + (g.legend.height() - swatch) / 2, swatch, swatch);
    painter.fillRect(box, brush);
    if (brush.style() != Qt::SolidPattern) {
      painter.setPen(QPen(brush.color(), 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    x = box.right() + 6;
    painter.setPen(colors.secondaryText);
    painter.drawText(QRect(x, g.legend.top(), width() - x, g.legend.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
    x += caption.horizontalAdvance(text) + 18;
  };
  legendEntry(colors.chartSent, QStringLiteral("Sent"));
  legendEntry(colors.chartReceived, QStringLiteral("Received"));
  legendEntry(colors.chartLateNight, QStringLiteral("Late night, marked under the day"));
  if (!m_days.empty() && m_days.front().partialFrom) {
    legendEntry(QBrush(colors.chartSent, Qt::BDiagPattern),
                QStringLiteral("First day from %1").arg(localTime(*m_days.front().partialFrom)));
  }

  // The readout: the current day's figures, or how to see them.
  painter.setFont(g.bodyFont);
  if (m_current) {
    painter.setPen(colors.primaryText);
    painter.drawText(g.readout.adjusted(g.plot.left(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(g.bodyFont)
                         .elidedText(dayDescription(*m_current), Qt::ElideRight,
                                     g.readout.width() - g.plot.left()));
  } else if (!m_days.empty()) {
    painter.setPen(colors.secondaryText);
    painter.drawText(g.readout.adjusted(g.plot.left(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Point at a day, or press Tab and the arrow keys, to see its "
                                    "figures."));
  }

  // The value axis: a line and a round figure at each step.
  painter.setFont(g.captionFont);
  for (std::int64_t value = 0; value <= g.axis.top; value += g.axis.step) {
    const int y = int(std::round(g.yOf(value)));
    // Lines as one-pixel rectangles, which the raster engine fills directly (see below).
    painter.fillRect(QRect(g.plot.left(), y, g.plot.width(), 1), grid);
    painter.setPen(colors.secondaryText);
    painter.drawText(QRect(0, y - g.lineHeight / 2, g.plot.left() - kAxisGap, g.lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, groupedInteger(value));
  }
  if (m_days.empty()) return;

  // A light line at the start of each week, and month names along the time axis.
  const Qt::DayOfWeek firstWeekday = QLocale().firstDayOfWeek();
  const int labelTop = g.plot.bottom() + kLateNightMarkHeight + kAxisGap * 2;
  int labelEnd = -1;
  bool yearShown = false;
  // Day numbers at the week lines where a week is wide enough (30 and 90 days).
  const bool weekLabels =
      g.slot * kDaysPerWeek >= caption.horizontalAdvance(QStringLiteral("30")) * 2.5;
  for (int index = 0; index < int(m_days.size()); ++index) {
    const QDate date = m_days[std::size_t(index)].date;
    const int left = int(std::round(g.dayLeft(index)));
    if (index > 0 && date.dayOfWeek() == firstWeekday) {
      painter.fillRect(QRect(left, g.plot.top(), 1, g.plot.height()), grid);
    }
    const bool weekStart = index > 0 && date.dayOfWeek() == firstWeekday;
    if (date.day() != 1 && index != 0) {
      if (!weekStart || !weekLabels || left <= labelEnd) continue;
      // A month's name starting just after takes the place.
      const int reach = int(std::ceil((caption.horizontalAdvance(QStringLiteral("Mar 2025")) + 12) /
                                      std::max(g.slot, 1.0)));
      const int toMonth = date.daysInMonth() - date.day() + 1;
      if (toMonth <= reach && index + toMonth < int(m_days.size())) continue;
      const QString day = QString::number(date.day());
      painter.setPen(colors.secondaryText);
      painter.drawText(
          QRect(left + 3, labelTop - 2, caption.horizontalAdvance(day) + 2, g.lineHeight),
          Qt::AlignLeft | Qt::AlignTop, day);
      labelEnd = left + 3 + caption.horizontalAdvance(day) + 6;
      continue;
    }
    QString label = QLocale().monthName(date.month(), QLocale::ShortFormat);
    if (date.month() == 1 || !yearShown)
      label += QStringLiteral(" ") + QString::number(date.year());
    const int labelWidth = caption.horizontalAdvance(label);
    // The first day's own label gives way to a month starting soon after it.
    if (index == 0 && date.day() != 1) {
      const int nextMonth = date.daysInMonth() - date.day() + 1;
      if (nextMonth < int(m_days.size()) && g.dayLeft(nextMonth) - left < labelWidth + 12) continue;
    }
    if (left <= labelEnd) continue;
    painter.fillRect(QRect(left, g.plot.bottom() + 1, 1, labelTop - g.plot.bottom()),
                     colors.secondaryText);
    painter.setPen(colors.secondaryText);
    painter.drawText(QRect(left + 3, labelTop - 2, labelWidth + 2, g.lineHeight),
                     Qt::AlignLeft | Qt::AlignTop, label);
    labelEnd = left + 3 + labelWidth + 10;
    yearShown = true;
  }

  // The current day stands out behind its column.
  if (m_current) {
    const QRectF band(g.dayLeft(*m_current), g.plot.top(), std::max(g.slot, 2.0),
                      g.plot.height() + kLateNightMarkHeight + kAxisGap);
    painter.fillRect(band, opaqueOver(colors.tileFill, colors.groupBackground));
  }

  // The columns: sent at the bottom, received on top, a hairline of background between
  // them where columns are wide enough, so each keeps its colour's contrast; late-night
  // days marked under the baseline.
  // A year's days are about two pixels wide: columns then touch, which keeps a silent
  // day or a busy week visible as a gap or a peak in one continuous shape.
  const double barWidth = g.slot >= 6 ? g.slot * 0.7 : g.slot;
  const double inset = (g.slot - barWidth) / 2;
  // Whole-pixel rectangles: the raster engine fills those directly, where a fractional
  // rectangle or a line goes through its span pipeline and its thread pool, several times
  // slower for a year's thousand marks. Columns keep their edges on shared pixels.
  const int base = g.plot.bottom() + 1;
  const auto px = [](double value) { return int(std::lround(value)); };
  for (int index = 0; index < int(m_days.size()); ++index) {
    const ScanWindowDay& day = m_days[std::size_t(index)];
    const int left = px(g.dayLeft(index) + inset);
    const int width = std::max(1, px(g.dayLeft(index) + inset + barWidth) - left);
    const int sentTop = px(g.yOf(day.figures.sentCount));
    const int top = px(g.yOf(day.figures.sentCount + day.figures.receivedCount));
    const auto brush = [&](const QColor& color) {
      return day.partialFrom ? QBrush(color, Qt::BDiagPattern) : QBrush(color);
    };
    if (day.figures.sentCount > 0 && base > sentTop)
      painter.fillRect(QRect(left, sentTop, width, base - sentTop), brush(colors.chartSent));
    if (day.figures.receivedCount > 0) {
      const int gap = g.slot >= 4 && day.figures.sentCount > 0 && sentTop - top > 2 ? 1 : 0;
      if (sentTop - top - gap > 0)
        painter.fillRect(QRect(left, top, width, sentTop - top - gap), brush(colors.chartReceived));
    }
    if (day.figures.lateNightCount > 0)
      painter.fillRect(QRect(left, base + 2, std::max(width, 2), kLateNightMarkHeight),
                       colors.chartLateNight);
  }

  if (hasFocus()) {
    painter.setPen(QPen(colors.focusRing, kFocusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    if (m_current) {
      const QRectF band(g.dayLeft(*m_current), g.plot.top(), std::max(g.slot, 2.0),
                        g.plot.height() + kLateNightMarkHeight + kAxisGap);
      painter.drawRect(band.adjusted(-1, -1, 1, 1));
    }
  }
}

void DailyActivityChart::keyPressEvent(QKeyEvent* event) {
  if (m_days.empty()) return QWidget::keyPressEvent(event);
  const int last = int(m_days.size()) - 1;
  const int current = m_current.value_or(last);
  int next = current;
  switch (event->key()) {
    case Qt::Key_Left:
      next = current - 1;
      break;
    case Qt::Key_Right:
      next = current + 1;
      break;
    case Qt::Key_PageUp:
      next = current - kDaysPerWeek;
      break;
    case Qt::Key_PageDown:
      next = current + kDaysPerWeek;
      break;
    case Qt::Key_Home:
      next = 0;
      break;
    case Qt::Key_End:
      next = last;
      break;
    default:
      return QWidget::keyPressEvent(event);
  }
  setCurrentDay(std::clamp(next, 0, last));
  event->accept();
}

void DailyActivityChart::mouseMoveEvent(QMouseEvent* event) {
  if (const std::optional<int> day = dayAt(event->position().toPoint())) setCurrentDay(day);
}

void DailyActivityChart::leaveEvent(QEvent* event) {
  // The keyboard's day stays while the chart has the focus; a pointer's goes with it.
  if (!hasFocus()) setCurrentDay(std::nullopt);
  QWidget::leaveEvent(event);
}

void DailyActivityChart::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Tabbing in starts at the newest day, where the recent rows start too.
  if (!m_current && !m_days.empty()) setCurrentDay(int(m_days.size()) - 1);
  update();
}

void DailyActivityChart::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Another window coming forward does not take the user's place in the chart.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
      !underMouse())
    setCurrentDay(std::nullopt);
  update();
}

}  // namespace wrenlow
