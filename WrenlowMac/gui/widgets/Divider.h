#pragma once

#include <QWidget>

namespace wrenlow {

// A one-pixel horizontal separator line in the palette's separator colour.
class Divider final : public QWidget {
  Q_OBJECT

public:
  explicit Divider(QWidget* parent = nullptr);

  QSize sizeHint() const override { return {1, 1}; }

protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace wrenlow
