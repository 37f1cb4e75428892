#include "WrenlowMac/gui/MessagesSummaryPanel.h"

#include "WrenlowMac/core/MessagesScanSummary.h"
#include "WrenlowMac/gui/GroupedInteger.h"
#include "WrenlowMac/gui/widgets/Divider.h"
#include "WrenlowMac/gui/widgets/SummaryTile.h"
#include "WrenlowMac/gui/widgets/TextLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace wrenlow {
namespace {

constexpr int kRecentRowCount = 7;

// The row's counts are figures in a localized sentence, so they are grouped as the
// tiles are (1,234 sent); the day key beside them is a date and keeps its digits.
QString dayCountsText(const MessageDayAggregate& day) {
  return groupedInteger(day.sentCount) + QStringLiteral(" sent \u00B7 ") +
         groupedInteger(day.receivedCount) + QStringLiteral(" received");
}

QVBoxLayout* columnLayout(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace

MessagesSummaryPanel::MessagesSummaryPanel(QWidget* parent) : QWidget(parent) {
  auto* layout = columnLayout(this, 18);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(12);
  m_activeDaysTile = new SummaryTile(QStringLiteral("Active days"), this);
  m_sentTile = new SummaryTile(QStringLiteral("Sent"), this);
  m_receivedTile = new SummaryTile(QStringLiteral("Received"), this);
  m_lateNightTile = new SummaryTile(QStringLiteral("Late night"), this);
  const std::pair<SummaryTile*, const char*> tiles[] = {{m_activeDaysTile, "activeDays"},
                                                        {m_sentTile, "sent"},
                                                        {m_receivedTile, "received"},
                                                        {m_lateNightTile, "lateNight"}};
  int columnIndex = 0;
  for (const auto& [tile, name] : tiles) {
    tile->setObjectName(QString::fromLatin1(name) + QStringLiteral("Tile"));
    tile->valueLabel()->setObjectName(QString::fromLatin1(name) + QStringLiteral("ValueLabel"));
    grid->addWidget(tile, 0, columnIndex);
    grid->setColumnStretch(columnIndex, 1);
    grid->setColumnMinimumWidth(columnIndex, 10);
    ++columnIndex;
  }
  layout->addLayout(grid);

  m_noActivityText =
      new TextLabel(QStringLiteral("No Messages activity was found in the selected window."),
                    TextStyle::body, Tint::secondary, this);
  m_noActivityText->setWordWrap(true);
  m_noActivityText->setObjectName(QStringLiteral("noActivityLabel"));
  layout->addWidget(m_noActivityText);

  m_recentActivity = new QWidget(this);
  m_recentActivity->setObjectName(QStringLiteral("recentActivityList"));
  auto* recent = columnLayout(m_recentActivity, 4);
  recent->addWidget(new TextLabel(QStringLiteral("Recent daily activity"), TextStyle::headline,
                                  Tint::primary, m_recentActivity));
  m_recentRows = new QVBoxLayout;
  m_recentRows->setSpacing(0);
  recent->addLayout(m_recentRows);
  layout->addWidget(m_recentActivity);
}

void MessagesSummaryPanel::showSummary(const MessagesScanSummary& summary) {
  const MessagesScanTotals totals = summary.totals();
  m_activeDaysTile->setValue(groupedInteger(totals.activeDays));
  m_sentTile->setValue(groupedInteger(totals.sentCount));
  m_receivedTile->setValue(groupedInteger(totals.receivedCount));
  m_lateNightTile->setValue(groupedInteger(totals.lateNightCount));
  m_noActivityText->setVisible(summary.daily.empty());
  m_recentActivity->setVisible(!summary.daily.empty());
  rebuildRecentRows(summary);
}

void MessagesSummaryPanel::rebuildRecentRows(const MessagesScanSummary& summary) {
  while (QLayoutItem* item = m_recentRows->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // `daily` ascends by date: the most recent days are its last entries.
  const std::size_t count = std::min<std::size_t>(kRecentRowCount, summary.daily.size());
  for (std::size_t shown = 0; shown < count; ++shown) {
    const MessageDayAggregate& day = summary.daily[summary.daily.size() - 1 - shown];
    auto* row = new QWidget(m_recentActivity);
    row->setObjectName(QStringLiteral("recentDayRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    auto* date =
        new TextLabel(QString::fromStdString(day.date), TextStyle::body, Tint::primary, row);
    date->setObjectName(QStringLiteral("recentDayDateLabel"));
    auto* counts = new TextLabel(dayCountsText(day), TextStyle::body, Tint::secondary, row);
    counts->setObjectName(QStringLiteral("recentDayCountsLabel"));
    layout->addWidget(date);
    layout->addStretch(1);
    layout->addWidget(counts);
    // The summary block is hidden while its rows are made, so they show with it, not
    // on a later turn of the event loop after the column was measured without them.
    m_recentRows->addWidget(row);
    if (shown + 1 < count) m_recentRows->addWidget(new Divider(m_recentActivity));
  }
}

}  // namespace wrenlow
