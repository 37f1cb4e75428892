#pragma once

#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QWidget>

#include <string>

namespace wrenlow {

class SymbolView;

// A symbol followed by a text, both in the same style and colour, the symbol
// sized to the text and aligned with its first line.
class SymbolLabel final : public QWidget {
  Q_OBJECT

public:
  enum class Role { text, heading };

  SymbolLabel(std::string symbol, const QString& text, TextStyle style, Tint tint,
              QWidget* parent = nullptr, Role role = Role::text);

  void setText(const QString& text);
  QString text() const;
  void setTint(Tint tint);
  TextLabel* textLabel() const { return m_text; }
  SymbolView* symbolView() const { return m_symbol; }

private:
  SymbolView* m_symbol;
  TextLabel* m_text;
};

}  // namespace wrenlow
