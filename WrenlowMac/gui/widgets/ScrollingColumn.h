#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace wrenlow {

// A vertical scroll view holding one column of sections, at most `maximumWidth` wide,
// padded `padding` on every side and centred once the view is wider. The column always
// gets its full natural height for its width: when the view is shorter, it scrolls, and
// no section is ever squeezed. The scroll bar's width is kept free on the right whether
// or not the bar shows, so the column never moves sideways when it appears. The bar's
// thumb is drawn in the palette's scroll thumb colour. GUI thread only.
class ScrollingColumn final : public QScrollArea {
  Q_OBJECT

public:
  ScrollingColumn(int maximumWidth, int padding, QWidget* parent = nullptr);

  // The column's layout; sections are added to it top to bottom.
  QVBoxLayout* column() const { return m_column; }

  // Fits the column to the view now; also runs by itself whenever the view's size or
  // the column's content changes.
  void fitColumn();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void refreshSections();
  void styleScrollBar();

  int m_maximumWidth;
  int m_padding;
  QWidget* m_content;
  QVBoxLayout* m_column;
  bool m_fitting = false;
  bool m_refreshing = false;
};

}  // namespace wrenlow
