#pragma once

#include <QWidget>

namespace wrenlow {

class ActivitySpinner;
class TextLabel;

// A small spinner and a sentence saying what is in progress. Assistive technology
// reads the row as one element named by the sentence.
class ProgressRow final : public QWidget {
  Q_OBJECT

public:
  explicit ProgressRow(const QString& text, QWidget* parent = nullptr);

  QString text() const;

private:
  ActivitySpinner* m_spinner;
  TextLabel* m_text;
};

}  // namespace wrenlow
