#pragma once

#include <QWidget>

class QVBoxLayout;

namespace wrenlow {

// Declared, not included: moc cannot parse the C++20 concepts some core headers bring in.
struct MessagesScanSummary;

class SummaryTile;
class TextLabel;

// The result of one scan as the window shows it: the four totals ("Active days", "Sent",
// "Received", "Late night") over every day of the summary, then either the text that
// nothing was found or the seven most recent days, newest first. Shows what it is given
// and keeps nothing else; GUI thread only.
class MessagesSummaryPanel final : public QWidget {
  Q_OBJECT

public:
  explicit MessagesSummaryPanel(QWidget* parent = nullptr);

  void showSummary(const MessagesScanSummary& summary);

private:
  void rebuildRecentRows(const MessagesScanSummary& summary);

  SummaryTile* m_activeDaysTile = nullptr;
  SummaryTile* m_sentTile = nullptr;
  SummaryTile* m_receivedTile = nullptr;
  SummaryTile* m_lateNightTile = nullptr;
  TextLabel* m_noActivityText = nullptr;
  QWidget* m_recentActivity = nullptr;
  QVBoxLayout* m_recentRows = nullptr;
};

}  // namespace wrenlow
