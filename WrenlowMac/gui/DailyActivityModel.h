#pragma once

#include "WrenlowMac/gui/ScanWindowDays.h"

#include <QAbstractTableModel>

#include <vector>

namespace wrenlow {

// Every day of a scan's window as a table row, newest first, with all five figures:
// "Date", "Sent", "Received", "Conversations", "Late night", "Average length". The
// display text groups digits by the default locale and marks a partial first day
// ("2025-03-01, from 21:42"); kSortRole gives plain values (the day key, integers, the
// average or -1 when a day had no text) for sorting and copying.
class DailyActivityModel final : public QAbstractTableModel {
  Q_OBJECT

public:
  enum Column { date, sent, received, conversations, lateNight, averageLength };
  static constexpr int kColumnCount = 6;
  static constexpr int kSortRole = Qt::UserRole;

  explicit DailyActivityModel(QObject* parent = nullptr);

  // Replaces the days, given oldest first as the chart takes them.
  void setDays(const std::vector<ScanWindowDay>& days);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
  std::vector<ScanWindowDay> m_days;  // newest first
};

}  // namespace wrenlow
