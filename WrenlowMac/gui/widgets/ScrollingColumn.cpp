#include "WrenlowMac/gui/widgets/ScrollingColumn.h"

#include "WrenlowMac/gui/theme/CompanionPalette.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace wrenlow {
namespace {

constexpr int kScrollBarWidth = 14;

QString rgba(const QColor& color) {
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(color.red())
      .arg(color.green())
      .arg(color.blue())
      .arg(color.alphaF(), 0, 'f', 3);
}

}  // namespace

ScrollingColumn::ScrollingColumn(int maximumWidth, int padding, QWidget* parent)
    : QScrollArea(parent), m_maximumWidth(maximumWidth), m_padding(padding) {
  setFrameShape(QFrame::NoFrame);
  // The column is sized here, to its height for the view's width, not by QScrollArea:
  // a resizable content widget would be squeezed to the view whenever QScrollArea
  // missed a change of the content's height.
  setWidgetResizable(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);

  m_content = new QWidget;
  m_content->setObjectName(QStringLiteral("scrollContent"));
  m_column = new QVBoxLayout(m_content);
  m_column->setContentsMargins(padding, padding, padding, padding);
  setWidget(m_content);
  // QScrollArea turns the background on for its content; the window paints it.
  m_content->setAutoFillBackground(false);
  m_content->installEventFilter(this);
  viewport()->installEventFilter(this);
  styleScrollBar();
}

void ScrollingColumn::fitColumn() {
  if (m_fitting) return;
  m_fitting = true;
  // The layout requests a refresh posts come back here; answering them with another
  // refresh would never end.
  if (!m_refreshing) refreshSections();
  const int reserved = verticalScrollBar()->sizeHint().width();
  const int full = contentsRect().width();
  // The column's place does not depend on the bar: its width is always kept free.
  const int usable = std::max(0, full - reserved);
  const int side = std::max(m_padding, (usable - m_maximumWidth) / 2);
  const int columnWidth = std::max(0, usable - 2 * side);
  auto placeColumn = [&](int viewportWidth) {
    const QMargins margins(side, m_padding, viewportWidth - side - columnWidth, m_padding);
    // Setting the same margins again would only ask for another layout.
    if (m_column->contentsMargins() != margins) m_column->setContentsMargins(margins);
  };

  // Measured at the viewport's width now; the column's width, and so its height, is the
  // same with or without the bar.
  placeColumn(viewport()->width());
  const int natural = std::max(m_content->heightForWidth(viewport()->width()),
                               m_content->minimumSizeHint().height());
  const int width = natural > contentsRect().height() ? full - reserved : full;
  placeColumn(width);
  m_content->resize(width, std::max(natural, contentsRect().height()));
  m_fitting = false;
}

void ScrollingColumn::refreshSections() {
  // A section shown or hidden deep inside can leave the column measuring a section by
  // a height it had before: its layout lays itself out again on a later event, and its
  // parent's layout may keep the old measure. Each section with a layout is brought up
  // to date here, innermost first, since each one's height feeds the one around it.
  m_refreshing = true;
  const QList<QWidget*> sections = m_content->findChildren<QWidget*>();
  for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
    QLayout* layout = (*section)->layout();
    if (!layout || (*section)->isHidden()) continue;
    layout->activate();
    (*section)->updateGeometry();
  }
  m_column->activate();
  // The layout requests this posted are all queued before this call.
  QMetaObject::invokeMethod(
      this, [this] { m_refreshing = false; }, Qt::QueuedConnection);
}

void ScrollingColumn::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  fitColumn();
}

void ScrollingColumn::changeEvent(QEvent* event) {
  QScrollArea::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) styleScrollBar();
}

bool ScrollingColumn::eventFilter(QObject* watched, QEvent* event) {
  // A change inside the column reaches the view in one of two ways: as a layout request
  // to the column, or, when showing a section laid the column out at once, as one to
  // the viewport (the column's parent) asking it to take the column's new size.
  if (event->type() == QEvent::LayoutRequest && (watched == m_content || watched == viewport())) {
    fitColumn();
  }
  return QScrollArea::eventFilter(watched, event);
}

void ScrollingColumn::styleScrollBar() {
  const CompanionPalette colors = CompanionPalette::matching(palette());
  const QString sheet =
      QStringLiteral(
          "QScrollBar:vertical { background: transparent; width: %1px; margin: 0; }"
          "QScrollBar::handle:vertical { background: %2; min-height: 36px;"
          " border-radius: 4px; margin: 3px; }"
          "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed"
          " { background: %3; }"
          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
          " { background: transparent; }")
          .arg(kScrollBarWidth)
          .arg(rgba(colors.scrollThumb), rgba(colors.scrollThumbActive));
  if (verticalScrollBar()->styleSheet() != sheet) verticalScrollBar()->setStyleSheet(sheet);
}

}  // namespace wrenlow
