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

std::optional<MessagesAggregateBuilder::HourSlot> MessagesAggregateBuilder::slotAround(
    Instant instant) const {
  const std::optional<DateComponents> components = m_calendar.components(instant);
  if (!components || !components->year || !components->month || !components->day ||
      !components->hour) {
    return std::nullopt;
  }
  HourSlot slot;
  slot.dayKey = dayKey(*components->year, *components->month, *components->day);
  slot.hour = *components->hour;
  slot.startMillis = slot.endMillis = calendarMillis(instant);
  if (!components->minute || !components->second) return slot;

  // The local hour around the instant runs from the whole second `minute:second` before
  // it, for one hour, unless the zone's offset changes inside. The calendar itself must
  // show hh:00:00 at the start and hh:59:59 at the last second: one offset change in
  // between would move the last second's clock time by the change, and no zone changes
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
    std::optional<HourSlot> slot = slotAround(sample.timestamp);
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
  if (m_lastSlot->hour < kLateNightEndHour) ++day.lateNightCount;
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
