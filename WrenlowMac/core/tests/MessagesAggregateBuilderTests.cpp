/*
 * Checks how MessagesAggregateBuilder turns message samples into one aggregate per local day.
 * Small helpers build instants, samples and calendars from readable text, and fold() feeds a list
 * to a fresh builder and reads the days back. The main test runs a table of cases, each in three
 * orders, because the result must not depend on the order of arrival. The other two tests cover
 * instants that belong to no day, and reading the days before the last sample is added.
 */
#include "Aldercore/foundations/Calendar.h"
#include "Aldercore/foundations/ISO8601.h"
#include "WrenlowMac/core/MessagesAggregateBuilder.h"
#include "WrenlowMac/core/testsupport/CorePrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrenlow {
namespace {

using aldercore::Calendar;
using aldercore::Instant;

// A text that does not parse fails the test through EXPECT, since gtest's ASSERT cannot be used in
// a function that returns a value. The default Instant then lets the test run on to its end.
Instant at(const std::string& text) {
  const auto instant = aldercore::ISO8601::parseInstant(text);
  EXPECT_TRUE(instant) << text;
  return instant.value_or(Instant{});
}

// The false in second place marks the message as not sent by the user. Conversation 1 and no
// length are defaults, so a case spells out only what it is about.
MessageActivitySample received(const std::string& time, std::int64_t conversation = 1,
                               std::optional<std::int64_t> length = std::nullopt) {
  return {at(time), false, conversation, length};
}

MessageActivitySample sent(const std::string& time, std::int64_t conversation = 1,
                           std::optional<std::int64_t> length = std::nullopt) {
  return {at(time), true, conversation, length};
}

// An unknown zone fails the expectation and names the identifier; falling back to UTC avoids
// reading an empty optional afterwards.
Calendar zone(const char* identifier) {
  auto calendar = Calendar::withTimeZone(identifier);
  EXPECT_TRUE(calendar) << identifier;
  return calendar.value_or(Calendar::utc());
}

// Each call makes its own builder, so no day or cached hour carries over from one ordering or case
// to the next.
std::vector<MessageDayAggregate> fold(const Calendar& calendar,
                                      const std::vector<MessageActivitySample>& samples) {
  MessagesAggregateBuilder builder(calendar);
  for (const auto& sample : samples) builder.add(sample);
  return builder.dailyAggregates();
}

// The same samples in their given order, reversed, and interleaved from both ends, so
// that a cache which leaks one sample's day or hour into the next shows up.
std::vector<std::vector<MessageActivitySample>> orderings(
    const std::vector<MessageActivitySample>& samples) {
  std::vector<MessageActivitySample> reversed(samples.rbegin(), samples.rend());
  std::vector<MessageActivitySample> interleaved;
  // Takes one sample from the front and one from the back in turn: a, b, c, d becomes a, d, b, c.
  // The inner check keeps the middle sample of an odd list from being added twice, so a, b, c
  // becomes a, c, b.
  for (std::size_t low = 0, high = samples.size(); low < high;) {
    interleaved.push_back(samples[low++]);
    if (low < high) interleaved.push_back(samples[--high]);
  }
  return {samples, reversed, interleaved};
}

struct FoldCase {
  std::string name;
  Calendar calendar;
  std::vector<MessageActivitySample> samples;
  std::vector<MessageDayAggregate> expected;
};

TEST(MessagesAggregateBuilder, FoldsSamplesIntoLocalDaysInAnyOrder) {
  // Expected values stand in the order date, sent, received, distinct conversations, late-night
  // messages, mean text length. In the autumn Berlin case, 22:00 UTC on the 26th is already
  // midnight on the 27th, and late night lasts until 04:00 UTC, six hours later instead of five.
  // Six of that day's eight messages fall within it, among them 00:30 and 01:30 UTC, which both
  // read 02:30 on the clock.
  const std::vector<FoldCase> cases = {
      {"no samples give an empty list", Calendar::utc(), {}, {}},
      {"late night runs from midnight to 04:59:59 local time",
       Calendar::fixedOffset(2 * 3600),
       {received("2024-03-01T00:00:00+02:00"), received("2024-03-01T04:59:59+02:00"),
        received("2024-03-01T05:00:00+02:00"), received("2024-03-01T23:30:00+02:00")},
       {{"2024-03-01", 0, 4, 1, 2, std::nullopt}}},
      {"23:30 UTC on 1 March is 2 March in UTC+2",
       Calendar::fixedOffset(2 * 3600),
       {sent("2024-03-01T23:30:00Z")},
       {{"2024-03-02", 1, 0, 1, 1, std::nullopt}}},
      {"23:30 UTC on 1 March is 1 March in UTC",
       Calendar::utc(),
       {sent("2024-03-01T23:30:00Z")},
       {{"2024-03-01", 1, 0, 1, 0, std::nullopt}}},
      {"one conversation counts once a day, on each day it appears",
       Calendar::utc(),
       {sent("2024-05-01T10:00:00Z", 7), received("2024-05-01T11:00:00Z", 7),
        received("2024-05-02T09:00:00Z", 7)},
       {{"2024-05-01", 1, 1, 1, 0, std::nullopt}, {"2024-05-02", 0, 1, 1, 0, std::nullopt}}},
      {"messages in no conversation count as conversations of their own",
       Calendar::utc(),
       {received("2024-05-01T10:00:00Z", -57), received("2024-05-01T10:05:00Z", -58)},
       {{"2024-05-01", 0, 2, 2, 0, std::nullopt}}},
      {"messages without text or with empty text still count but have no average",
       Calendar::utc(),
       {sent("2024-05-01T10:00:00Z", 1, std::nullopt), received("2024-05-01T10:01:00Z", 1, 0)},
       {{"2024-05-01", 1, 1, 1, 0, std::nullopt}}},
      {"lengths 3 and 4 average to 3.5, empty and missing texts left out",
       Calendar::utc(),
       {sent("2024-05-01T10:00:00Z", 1, 3), received("2024-05-01T10:01:00Z", 1, 4),
        received("2024-05-01T10:02:00Z", 1, 0), received("2024-05-01T10:03:00Z", 1, std::nullopt)},
       {{"2024-05-01", 1, 3, 1, 0, 3.5}}},
      // Berlin leaves summer time on 27 October 2024: 03:00 CEST becomes 02:00 CET, so
      // the hour from 02:00 happens twice and the day has 25 hours.
      {"a repeated night hour counts twice as late night",
       zone("Europe/Berlin"),
       {received("2024-10-26T21:59:59Z", 1), received("2024-10-26T22:00:00Z", 2),
        received("2024-10-27T00:30:00Z", 3), received("2024-10-27T01:30:00Z", 3),
        received("2024-10-27T02:59:59Z", 4), received("2024-10-27T03:00:00Z", 4),
        received("2024-10-27T03:59:59Z", 5), received("2024-10-27T04:00:00Z", 5),
        received("2024-10-27T22:59:59Z", 6), received("2024-10-27T23:00:00Z", 6)},
       {{"2024-10-26", 0, 1, 1, 0, std::nullopt},
        {"2024-10-27", 0, 8, 5, 6, std::nullopt},
        {"2024-10-28", 0, 1, 1, 1, std::nullopt}}},
      // Berlin enters summer time on 31 March 2024: 02:00 CET becomes 03:00 CEST.
      {"a skipped night hour moves late night's end an hour earlier in UTC",
       zone("Europe/Berlin"),
       {received("2024-03-30T23:00:00Z"), received("2024-03-31T00:59:59Z"),
        received("2024-03-31T01:00:00Z"), received("2024-03-31T02:59:59Z"),
        received("2024-03-31T03:00:00Z")},
       {{"2024-03-31", 0, 5, 1, 4, std::nullopt}}},
      // Liberia moved from UTC-00:44:30 to UTC at midnight on 7 January 1972, so its
      // clock jumped from 23:59:59 on the 6th to 00:44:30 on the 7th. The clock hour
      // around 00:50 on the 7th began, 50 minutes earlier, on the 6th.
      {"an offset change inside a clock hour splits that hour between two days",
       zone("Africa/Monrovia"),
       {received("1972-01-07T00:50:00Z"), received("1972-01-07T00:30:00Z"),
        received("1972-01-07T00:44:29Z"), received("1972-01-07T00:44:30Z")},
       {{"1972-01-06", 0, 2, 1, 0, std::nullopt}, {"1972-01-07", 0, 2, 1, 2, std::nullopt}}},
      // India is UTC+05:30, so local hours start at half past the UTC hour.
      {"local hours that start at half past the UTC hour",
       zone("Asia/Kolkata"),
       {received("2024-06-01T18:29:59Z"), received("2024-06-01T18:30:00Z"),
        received("2024-06-01T19:29:59Z"), received("2024-06-01T23:29:59Z"),
        received("2024-06-01T23:30:00Z")},
       {{"2024-06-01", 0, 1, 1, 0, std::nullopt}, {"2024-06-02", 0, 4, 1, 3, std::nullopt}}},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // All three orders are held against the same expected list, which runs from the earliest date
    // to the latest, so the builder has to sort its days itself.
    for (const auto& samples : orderings(row.samples)) {
      EXPECT_EQ(fold(row.calendar, samples), row.expected);
    }
  }
}

TEST(MessagesAggregateBuilder, DropsSamplesTheCalendarCannotPlace) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // The last instant is finite but about three billion years away, so a check for NaN and infinity
  // alone would let it through.
  const std::vector<std::pair<std::string, Instant>> rejects = {
      {"not a number", Instant::fromSecondsSinceReferenceDate(kNaN)},
      {"infinitely late", Instant::fromSecondsSinceReferenceDate(INFINITY)},
      {"beyond the calendar's range", Instant::fromSecondsSinceReferenceDate(1e17)},
  };
  for (const auto& [name, instant] : rejects) {
    SCOPED_TRACE(name);
    MessagesAggregateBuilder builder(Calendar::utc());
    // A good sample goes in first, so that there is a day already known to the builder into which
    // the rejected one could wrongly be counted.
    builder.add(sent("2024-05-01T10:00:00Z"));
    // Its values differ from the good sample's in every field, so a leak would show as a received
    // message, a second conversation and an average of 5.
    builder.add({instant, false, 2, 5});
    EXPECT_EQ(builder.dailyAggregates(),
              (std::vector<MessageDayAggregate>{{"2024-05-01", 1, 0, 1, 0, std::nullopt}}));
  }
}

TEST(MessagesAggregateBuilder, ReadingTheDaysDoesNotResetTheBuilder) {
  MessagesAggregateBuilder builder(Calendar::utc());
  builder.add(sent("2024-05-01T10:00:00Z", 1, 2));
  // This read in the middle is the point of the test: it has to leave the counts and the length
  // total as they are.
  ASSERT_EQ(builder.dailyAggregates().size(), 1u);
  builder.add(received("2024-05-01T12:00:00Z", 2, 4));
  // Lengths 2 and 4 average to 3.0. Had the first read cleared the builder, the day would show no
  // sent message and an average of 4.0.
  EXPECT_EQ(builder.dailyAggregates(),
            (std::vector<MessageDayAggregate>{{"2024-05-01", 1, 1, 2, 0, 3.0}}));
}

}  // namespace
}  // namespace wrenlow
