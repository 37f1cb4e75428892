/*
 * Stacks a bold value over a caption inside a rounded panel that fills the widget; the value reads
 * 0 until setValue() replaces it.
 */
#include "WrenlowMac/gui/widgets/SummaryTile.h"

#include "WrenlowMac/gui/widgets/RoundedPanel.h"
#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QVBoxLayout>

namespace wrenlow {

SummaryTile::SummaryTile(const QString& caption, QWidget* parent) : QWidget(parent) {
  auto* panel = new RoundedPanel(RoundedPanel::Fill::tile, 10.0, this);
  m_value = new TextLabel(QStringLiteral("0"), TextStyle::title2, Tint::primary, panel);
  m_value->setWeight(QFont::Bold);
  m_caption = new TextLabel(caption, TextStyle::caption, Tint::secondary, panel);

  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(12, 12, 12, 12);
  inner->setSpacing(4);
  inner->addWidget(m_value);
  inner->addWidget(m_caption);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  // An explicit minimum replaces the one the layout would derive from the texts, and the Ignored
  // policy discards their natural width, so a long value cannot widen the tile's column.
  setMinimumWidth(10);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void SummaryTile::setValue(const QString& value) { m_value->setText(value); }

}  // namespace wrenlow
