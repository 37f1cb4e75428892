#pragma once

#include "WrenlowMac/gui/widgets/TextLabel.h"

namespace wrenlow {

// A one-line label for a file path that may be longer than the room it gets: the
// path is shortened in the middle with an ellipsis, keeping the folder it starts in
// and the file's name, and never asks for more width than its caption. The tooltip
// and the accessible name always carry the whole text.
class PathLabel final : public TextLabel {
  Q_OBJECT

public:
  PathLabel(const QString& caption, TextStyle style, Tint tint, QWidget* parent = nullptr);

  // Shows `caption` followed by `path`.
  void setPath(const QString& path);
  // The caption and the whole path, as they are read out.
  QString fullText() const { return m_caption + m_path; }

  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void showFitting();

  QString m_caption;
  QString m_path;
};

}  // namespace wrenlow
