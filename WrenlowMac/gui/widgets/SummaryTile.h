#pragma once

#include <QWidget>

namespace wrenlow {

class TextLabel;

// One figure of the scan summary: the value large and bold over a caption, on
// a rounded grey tile that fills its grid column.
class SummaryTile final : public QWidget {
  Q_OBJECT

public:
  SummaryTile(const QString& caption, QWidget* parent = nullptr);

  void setValue(const QString& value);
  TextLabel* valueLabel() const { return m_value; }
  TextLabel* captionLabel() const { return m_caption; }

private:
  TextLabel* m_value;
  TextLabel* m_caption;
};

}  // namespace wrenlow
