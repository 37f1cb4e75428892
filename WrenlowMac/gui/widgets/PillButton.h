#pragma once

#include <QPushButton>

namespace wrenlow {

// A push button drawn in the macOS manner: `prominent` is filled with the accent
// colour (the default action of its block), `standard` is a quiet grey bezel.
class PillButton final : public QPushButton {
  Q_OBJECT

public:
  enum class Kind { prominent, standard };

  PillButton(const QString& text, Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return m_kind; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  Kind m_kind;
  bool m_hovered = false;
};

}  // namespace wrenlow
