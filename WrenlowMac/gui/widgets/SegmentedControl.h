#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>
#include <vector>

namespace wrenlow {

class TextLabel;

// A labelled segmented control: a visible label, then one segment per option,
// exactly one of them selected. Selecting a segment by hand (a click, or an arrow
// key on the focused segment) emits valueActivated; setValue() selects without
// emitting anything. Tab stops once, at the selected segment.
class SegmentedControl final : public QWidget {
  Q_OBJECT

public:
  struct Option {
    QString title;
    int value = 0;
  };

  SegmentedControl(const QString& label, std::vector<Option> options, QWidget* parent = nullptr);

  // The selected option's value, or nothing when no option is selected.
  std::optional<int> value() const;
  // Selects the option with `value`; any other value clears the selection.
  void setValue(int value);
  // The segment of the option with `value`, or nullptr.
  QAbstractButton* segment(int value) const;
  TextLabel* label() const { return m_label; }

signals:
  void valueActivated(int value);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void updateFocusPolicies();

  struct Segment {
    QAbstractButton* button;
    int value;
  };

  QWidget* m_track;
  TextLabel* m_label;
  std::vector<Segment> m_segments;
};

}  // namespace wrenlow
