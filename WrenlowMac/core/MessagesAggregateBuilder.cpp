#include "WrenlowMac/core/MessagesAggregateBuilder.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace wrenlow {
namespace {

using aldercore::DateComponents;
using aldercore::Instant;

// Local hours 0 to 4 (midnight to 04:59:59) are late night.
constexpr int kLateNightEndHour = 5;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kMillisPerHour = 3600000.0;

// The calendar works on milliseconds since 1970 in a double; slots are compared in
// exactly those units, so an instant is in a slot exactly when the calendar would
// place it there.
double calendarMillis(Instant instant) { return instant.unixSeconds() * 1000.0; }

std::string dayKey(int year, int month, int day) {
  std::array<char, 32> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d", year, month, day);
  return buffer.data();
}

bool sameHour(const DateComponents& a, const DateComponents& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour;
}

}  // namespace

MessagesAggregateBuilder::MessagesAggregateBuilder(aldercore::Calendar calendar)
    : m_calendar(std::move(calendar)) {}

int MessagesAggregateBuilder::Slot::hourAt(double millis) const {
  if (!isWholeDay) return hour;
  return static_cast<int>(std::floor((millis - startMillis) / kMillisPerHour));
}

std::optional<MessagesAggregateBuilder::Slot> MessagesAggregateBuilder::slotAround(
    Instant instant) const {
  const std::optional<DateComponents> components = m_calendar.components(instant);
  if (!components || !components->year || !components->month || !components->day ||
      !components->hour) {
    return std::nullopt;
  }
  Slot slot;
  slot.dayKey = dayKey(*components->year, *components->month, *components->day);
  slot.hour = *components->hour;
  slot.startMillis = slot.endMillis = calendarMillis(instant);
  if (!components->minute || !components->second) return slot;

  // The local day around the instant starts `hour:minute:second` before it when the
  // zone's offset does not change during that day; then the day is 24 hours of one
  // offset, and every instant in it has this day key and the hour counted from its start.
  const double secondOfDay =
      *components->hour * 3600.0 + *components->minute * 60.0 + *components->second;
  const double dayStart = std::floor(calendarMillis(instant) / 1000.0) - secondOfDay;
  const auto change = m_calendar.nextTimeZoneTransition(Instant::fromUnixSeconds(dayStart));
  if (!change || change->unixSeconds() >= dayStart + kSecondsPerDay) {
    slot.isWholeDay = true;
    slot.startMillis = dayStart * 1000.0;
    slot.endMillis = (dayStart + kSecondsPerDay) * 1000.0;
    return slot;
  }

  // On a day with an offset change, the local hour around the instant runs from the whole
  // second `minute:second` before it, for one hour, unless the zone's offset changes inside. The
  // calendar itself must show hh:00:00 at the start and hh:59:59 at the last second: one offset
  // change in between would move the last second's clock time by the change, and no zone changes
  // its offset twice within one hour. Otherwise the slot covers this instant alone.
  const double wholeSecond = std::floor(calendarMillis(instant) / 1000.0);
  const double start = wholeSecond - (*components->minute * 60 + *components->second);
  const auto first = m_calendar.components(Instant::fromUnixSeconds(start));
  const auto last = m_calendar.components(Instant::fromUnixSeconds(start + 3599));
  if (!first || !last || !sameHour(*first, *components) || !sameHour(*last, *components) ||
      first->minute != 0 || first->second != 0 || last->minute != 59 || last->second != 59) {
    return slot;
  }
  slot.startMillis = start * 1000.0;
  slot.endMillis = (start + 3600) * 1000.0;
  return slot;
}

void MessagesAggregateBuilder::add(const MessageActivitySample& sample) {
  const double millis = calendarMillis(sample.timestamp);
  if (!m_lastSlot || !(millis >= m_lastSlot->startMillis && millis < m_lastSlot->endMillis)) {
    std::optional<Slot> slot = slotAround(sample.timestamp);
    if (!slot) return;
    m_lastSlot = std::move(slot);
  }

  DayAccumulator& day = m_days[m_lastSlot->dayKey];
  if (sample.isFromMe) {
    ++day.sentCount;
  } else {
    ++day.receivedCount;
  }
  day.conversations.insert(sample.conversationID);
  if (m_lastSlot->hourAt(millis) < kLateNightEndHour) ++day.lateNightCount;
  if (sample.textLength && *sample.textLength >= 1) {
    day.totalTextLength += *sample.textLength;
    ++day.textSampleCount;
  }
}

std::vector<MessageDayAggregate> MessagesAggregateBuilder::dailyAggregates() const {
  std::vector<MessageDayAggregate> result;
  result.reserve(m_days.size());
  // The map is ordered by key, and day keys sort chronologically as plain text.
  for (const auto& [key, day] : m_days) {
    MessageDayAggregate aggregate;
    aggregate.date = key;
    aggregate.sentCount = day.sentCount;
    aggregate.receivedCount = day.receivedCount;
    aggregate.activeConversationCount = static_cast<std::int64_t>(day.conversations.size());
    aggregate.lateNightCount = day.lateNightCount;
    if (day.textSampleCount > 0) {
      aggregate.averageMessageLength =
          static_cast<double>(day.totalTextLength) / static_cast<double>(day.textSampleCount);
    }
    result.push_back(std::move(aggregate));
  }
  return result;
}

}  // namespace wrenlow
