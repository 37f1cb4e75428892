/*
 * Shows a list of days in a sortable table with a title and a Close button. Days go into
 * `DailyActivityModel`, pass through a sorting proxy and reach the table, so sorting never
 * reorders the model's own rows. The constructor wires this chain once, and `setDays` may then be
 * called repeatedly to refill it.
 */
#include "WrenlowMac/gui/AllDaysDialog.h"

#include "WrenlowMac/gui/DailyActivityModel.h"
#include "WrenlowMac/gui/DailyActivityTable.h"
#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace wrenlow {

AllDaysDialog::AllDaysDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("allDaysDialog"));
  setWindowTitle(QStringLiteral("All days"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(12);

  m_title = new TextLabel(QString(), TextStyle::headline, Tint::primary, this);
  m_title->setObjectName(QStringLiteral("allDaysTitleLabel"));
  layout->addWidget(m_title);

  m_model = new DailyActivityModel(this);
  m_sorted = new QSortFilterProxyModel(this);
  m_sorted->setSourceModel(m_model);
  // The proxy compares the values under this role instead of the displayed text, where "10" would
  // sort before "9".
  m_sorted->setSortRole(DailyActivityModel::kSortRole);
  m_table = new DailyActivityTable(this);
  m_table->setObjectName(QStringLiteral("allDaysTable"));
  m_table->setAccessibleName(QStringLiteral("Every day of the scan"));
  m_table->setModel(m_sorted);
  layout->addWidget(m_table, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->setObjectName(QStringLiteral("allDaysButtons"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(720, 600);
}

// Sorting comes before selecting, so that row 0 is the newest day: with 30 days given oldest
// first, source row 29 becomes proxy row 0.
void AllDaysDialog::setDays(const QString& title, const std::vector<ScanWindowDay>& days) {
  m_title->setText(title);
  m_model->setDays(days);
  m_table->sortByColumn(DailyActivityModel::Column::date, Qt::DescendingOrder);
  if (m_sorted->rowCount() > 0) {
    // The index must come from the proxy, because that is the model the view holds; an empty list
    // has no row to select.
    m_table->setCurrentIndex(m_sorted->index(0, 0));
    m_table->selectRow(0);
  }
  m_table->setFocus();
}

}  // namespace wrenlow
