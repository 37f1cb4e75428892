/*
 * Holds a scan window's days reversed, so that row 0 is the newest, and answers a view's questions
 * about cells and headings. The role passed to data() decides between text formatted for reading
 * and raw values, so a proxy sorting by kSortRole compares numbers and not their grouped text.
 */
#include "WrenlowMac/gui/DailyActivityModel.h"

#include "WrenlowMac/gui/GroupedInteger.h"

#include <QLocale>

namespace wrenlow {

DailyActivityModel::DailyActivityModel(QObject* parent) : QAbstractTableModel(parent) {}

void DailyActivityModel::setDays(const std::vector<ScanWindowDay>& days) {
  beginResetModel();
  // The replacement happens between the two reset calls because indexes that views hold into the
  // old rows lose their meaning here.
  m_days.assign(days.rbegin(), days.rend());
  endResetModel();
}

int DailyActivityModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and cells of a table have no rows beneath them.
  return parent.isValid() ? 0 : int(m_days.size());
}

int DailyActivityModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant DailyActivityModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(m_days.size())) return {};
  const ScanWindowDay& day = m_days[std::size_t(index.row())];
  const MessageDayAggregate& f = day.figures;
  // For 12345 the sort role gives the integer and the display role gives "12,345" in English.
  const auto count = [&](std::int64_t value) -> QVariant {
    if (role == kSortRole) return qlonglong(value);
    return groupedInteger(value);
  };
  if (role == Qt::TextAlignmentRole) {
    return index.column() == Column::date ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                          : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != kSortRole) return {};
  switch (index.column()) {
    case Column::date: {
      // ISO dates have the year first, so comparing them as text also puts them in date order.
      const QString key = day.date.toString(Qt::ISODate);
      if (role == kSortRole || !day.partialFrom) return key;
      return key + QStringLiteral(", from ") + day.partialFrom->toString(QStringLiteral("HH:mm"));
    }
    case Column::sent:
      return count(f.sentCount);
    case Column::received:
      return count(f.receivedCount);
    case Column::conversations:
      return count(f.activeConversationCount);
    case Column::lateNight:
      return count(f.lateNightCount);
    case Column::averageLength:
      // -1 lies below any real average, so days without one gather at one end when sorted, while
      // the display shows a dash.
      if (role == kSortRole) return f.averageMessageLength.value_or(-1.0);
      return f.averageMessageLength ? QLocale().toString(*f.averageMessageLength, 'f', 1)
                                    : QStringLiteral("\u2014");
    default:
      return {};
  }
}

QVariant DailyActivityModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case Column::date:
      return QStringLiteral("Date");
    case Column::sent:
      return QStringLiteral("Sent");
    case Column::received:
      return QStringLiteral("Received");
    case Column::conversations:
      return QStringLiteral("Conversations");
    case Column::lateNight:
      return QStringLiteral("Late night");
    case Column::averageLength:
      return QStringLiteral("Average length");
    default:
      return {};
  }
}

}  // namespace wrenlow
