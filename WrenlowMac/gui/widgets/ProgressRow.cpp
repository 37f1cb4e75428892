#include "WrenlowMac/gui/widgets/ProgressRow.h"

#include "WrenlowMac/gui/widgets/ActivitySpinner.h"
#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QHBoxLayout>

namespace wrenlow {

ProgressRow::ProgressRow(const QString& text, QWidget* parent) : QWidget(parent) {
  m_text = new TextLabel(text, TextStyle::body, Tint::primary, this);
  m_spinner = new ActivitySpinner(m_text->fontMetrics().height(), this);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(m_spinner, 0, Qt::AlignVCenter);
  layout->addWidget(m_text, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  setAccessibleName(text);
}

QString ProgressRow::text() const { return m_text->text(); }

}  // namespace wrenlow
