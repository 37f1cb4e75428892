#include "WrenlowMac/cli/sample-db/SampleMessagesDatabase.h"

#include "Aldercore/foundations/UUID.h"
#include "WrenlowMac/core/MessagesSchema.h"
#include "WrenlowMac/cli/sample-db/SampleRandom.h"
#include "WrenlowMac/cli/sample-db/SampleText.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace wrenlow {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
constexpr std::int64_t kNanosPerHour = 3'600 * kNanosPerSecond;
constexpr std::int64_t kNanosPerDay = 86'400 * kNanosPerSecond;
// `now` must lie within about 190 years of 2001, so that every date of the sample,
// in nanoseconds, fits a signed 64-bit integer with room to spare.
constexpr double kMaxAbsNowSeconds = 6.0e9;

// The share of messages of each kind. Together with the hourly weights below they
// make a history that looks like a person's: mostly short texts in one-to-one chats,
// a few groups, attachments and reactions, quiet small hours.
constexpr double kFromMeRate = 0.45;
constexpr double kNoChatRate = 0.004;
constexpr double kTwoChatsRate = 0.003;
constexpr double kAfterNowRate = 0.0005;
constexpr double kLateArrivalRate = 0.01;
constexpr double kNullTextRate = 0.03;
constexpr double kEmptyTextRate = 0.005;
constexpr double kAttachmentRate = 0.05;
constexpr double kReactionRate = 0.04;
constexpr double kGroupEventRate = 0.002;
constexpr double kEmojiRate = 0.12;
constexpr double kCjkRate = 0.06;
constexpr double kSmsTwinRate = 0.1;

// Relative activity by local hour, 0 to 23; hours 0 to 4 carry about 5 percent.
constexpr std::array<std::uint32_t, 24> kHourWeights = {3, 2, 1, 1, 1, 1, 2, 4,  6,  7,  7, 7,
                                                        8, 7, 7, 7, 7, 8, 9, 10, 10, 10, 8, 5};

enum class Body : std::uint8_t {
  latinText,
  emojiText,
  cjkText,
  nullText,  // the text lives only in attributedBody, as newer systems often store it
  emptyText,
  attachment,
  reaction,
  groupEvent,
};

// Kinds that a sample of enough messages always contains at least once, whatever
// the seed, so that small fixtures exercise every case a reader has to handle.
enum class Showcase : std::uint8_t {
  none,
  noChat,
  twoChats,
  nullText,
  emptyText,
  emojiText,
  cjkText,
  lateNight,
  afterNow,
  secondsDate,      // mixed unit only
  nanosecondsDate,  // mixed unit only
};

struct PlannedMessage {
  std::int64_t dateNanos = 0;     // since the reference date
  std::int64_t arrivalNanos = 0;  // decides the row order (and so the ROWID)
  std::int32_t chat = -1;         // index into the chats, -1 for none
  std::int32_t secondChat = -1;
  Body body = Body::latinText;
  bool fromMe = false;
  bool inSeconds = false;
};

struct SampleHandle {
  std::string id;
  bool sms = false;
};

struct SampleChat {
  std::string guid;
  std::string identifier;
  bool group = false;
  bool sms = false;
  std::string displayName;
  std::vector<std::int64_t> members;  // handle row numbers
  std::int32_t twin = -1;             // the SMS chat of the same person, if any
};

struct Contacts {
  std::vector<SampleHandle> handles;          // row number = index + 1
  std::vector<SampleChat> chats;              // row number = index + 1
  std::vector<std::uint64_t> chatPopularity;  // running totals of the chats' weights
};

std::string sqliteMessage(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

SampleDatabaseError failure(SampleDatabaseError::Kind kind, std::string detail) {
  return {kind, std::move(detail)};
}

std::string randomGuid(SampleRandom& random) {
  aldercore::UUID::Bytes bytes{};
  const std::uint64_t high = random.next();
  const std::uint64_t low = random.next();
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(high >> (56 - 8 * i));
    bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return aldercore::UUID(bytes).uuidString();
}

Contacts makeContacts(std::int64_t messageCount, SampleRandom& random) {
  Contacts contacts;
  const auto people = static_cast<int>(std::clamp<std::int64_t>(20 + messageCount / 5000, 20, 300));
  for (int i = 0; i < people; ++i) {
    // Numbers in the 555-01xx range, which is never assigned, or example.com addresses.
    std::string id;
    if (random.chance(0.7)) {
      const int area = 201 + (i * 37) % 780;
      id = "+1" + std::to_string(area) + "55501" + (i % 100 < 10 ? "0" : "") +
           std::to_string(i % 100);
    } else {
      id = "friend" + std::to_string(i + 1) + "@example.com";
    }
    const bool hasSmsTwin = id.front() == '+' && random.chance(kSmsTwinRate);
    contacts.handles.push_back({id, false});
    const auto handleRow = static_cast<std::int64_t>(contacts.handles.size());
    contacts.chats.push_back({"iMessage;-;" + id, id, false, false, "", {handleRow}, -1});
    if (hasSmsTwin) {
      contacts.handles.push_back({id, true});
      const auto smsRow = static_cast<std::int64_t>(contacts.handles.size());
      contacts.chats.back().twin = static_cast<std::int32_t>(contacts.chats.size());
      contacts.chats.push_back({"SMS;-;" + id, id, false, true, "", {smsRow}, -1});
      contacts.chats.back().twin = static_cast<std::int32_t>(contacts.chats.size() - 2);
    }
  }
  constexpr std::array<std::string_view, 8> kGroupNames = {
      "", "Family", "Book club", "Climbing", "", "Flat", "Weekend plans", ""};
  const int groups = std::max(2, people / 10);
  for (int g = 0; g < groups; ++g) {
    std::string identifier = "chat";
    for (int digit = 0; digit < 18; ++digit)
      identifier += static_cast<char>('0' + random.below(10));
    SampleChat chat{"iMessage;+;" + identifier,
                    identifier,
                    true,
                    false,
                    std::string(kGroupNames[random.below(kGroupNames.size())]),
                    {},
                    -1};
    const auto size = random.between(2, 7);
    while (static_cast<std::int64_t>(chat.members.size()) < size) {
      const auto& candidate = contacts.chats[random.below(contacts.chats.size())];
      if (candidate.group || candidate.sms) continue;
      const auto member = candidate.members.front();
      if (std::find(chat.members.begin(), chat.members.end(), member) == chat.members.end())
        chat.members.push_back(member);
    }
    contacts.chats.push_back(std::move(chat));
  }
  // A few conversations carry most of the traffic: weights fall as 1 / rank over a
  // random ranking of the chats.
  std::vector<std::size_t> rank(contacts.chats.size());
  std::iota(rank.begin(), rank.end(), 0);
  for (std::size_t i = rank.size(); i > 1; --i) std::swap(rank[i - 1], rank[random.below(i)]);
  std::vector<std::uint64_t> weight(contacts.chats.size());
  for (std::size_t r = 0; r < rank.size(); ++r) weight[rank[r]] = 1'000'000 / (r + 1);
  std::uint64_t total = 0;
  for (const auto w : weight) contacts.chatPopularity.push_back(total += w);
  return contacts;
}

// Where in time the sample's messages may fall: after the scan window's lower bound
// (calendar days back at the same clock time) and no later than `now`.
class Timeline {
public:
  explicit Timeline(const SampleDatabaseOptions& options) {
    const aldercore::Calendar& calendar = options.calendar;
    const aldercore::Instant now = options.now;
    m_nowNanos = toNanos(now.secondsSinceReferenceDate);
    const auto lowerBound = calendar.addingDays(-options.days, now)
                                .value_or(now.addingSeconds(-86400.0 * options.days));
    // One second of margin keeps whole-second dates, rounded down, inside the window.
    m_earliestNanos = toNanos(lowerBound.secondsSinceReferenceDate) + kNanosPerSecond;
    for (int day = 0; day <= options.days; ++day) {
      const auto sameTime = calendar.addingDays(-day, now);
      const auto start = sameTime ? calendar.startOfDay(*sameTime) : std::nullopt;
      if (!start) {
        m_dayStarts.clear();
        break;
      }
      m_dayStarts.push_back(toNanos(start->secondsSinceReferenceDate));
    }
    std::uint64_t total = 0;
    for (std::size_t hour = 0; hour < kHourWeights.size(); ++hour)
      m_hourTotals[hour] = total += kHourWeights[hour];
    m_calendar = &calendar;
  }

  std::int64_t nowNanos() const { return m_nowNanos; }

  // A moment in the window, at an hour drawn from the daily rhythm.
  std::int64_t inWindow(SampleRandom& random) const {
    for (int attempt = 0; attempt < 16 && !m_dayStarts.empty(); ++attempt) {
      const auto day = random.below(m_dayStarts.size());
      const auto hour = static_cast<std::int64_t>(random.weighted(m_hourTotals));
      const auto offset =
          hour * kNanosPerHour + static_cast<std::int64_t>(random.below(kNanosPerHour));
      const std::int64_t date = m_dayStarts[day] + offset;
      if (date >= m_earliestNanos && date <= m_nowNanos) return date;
    }
    return random.between(m_earliestNanos, m_nowNanos);
  }

  // A moment up to three days after now, as a sender's clock running ahead gives.
  std::int64_t afterNow(SampleRandom& random) const {
    return m_nowNanos + random.between(kNanosPerSecond, 3 * kNanosPerDay);
  }

  // A moment between 02:30 and 03:00 local time today, or yesterday when today's has
  // not come yet; nothing when the window or the zone does not allow one.
  std::optional<std::int64_t> lateNight(SampleRandom& random) const {
    if (m_dayStarts.size() < 2) return std::nullopt;
    const std::int64_t offset =
        5 * kNanosPerHour / 2 + static_cast<std::int64_t>(random.below(kNanosPerHour / 2));
    std::int64_t date = m_dayStarts[0] + offset;
    if (date > m_nowNanos) date = m_dayStarts[1] + offset;
    if (date < m_earliestNanos || date > m_nowNanos) return std::nullopt;
    const auto parts = m_calendar->components(aldercore::Instant::fromSecondsSinceReferenceDate(
        static_cast<double>(date) / kNanosPerSecond));
    if (!parts || !parts->hour || *parts->hour >= 5) return std::nullopt;
    return date;
  }

private:
  static std::int64_t toNanos(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1e9));
  }

  const aldercore::Calendar* m_calendar = nullptr;
  std::int64_t m_nowNanos = 0;
  std::int64_t m_earliestNanos = 0;
  std::vector<std::int64_t> m_dayStarts;  // local midnights, today first
  std::array<std::uint64_t, 24> m_hourTotals{};
};

std::vector<Showcase> showcasesFor(const SampleDatabaseOptions& options) {
  std::vector<Showcase> kinds = {Showcase::noChat,    Showcase::twoChats,  Showcase::nullText,
                                 Showcase::emptyText, Showcase::emojiText, Showcase::cjkText,
                                 Showcase::lateNight};
  if (options.datesAfterNow) kinds.push_back(Showcase::afterNow);
  if (options.dateUnit == SampleDateUnit::mixed) {
    kinds.push_back(Showcase::secondsDate);
    kinds.push_back(Showcase::nanosecondsDate);
  }
  return kinds;
}

// The second conversation of a message kept in two: the SMS twin of a one-to-one
// chat when there is one, else another chat of the same kind.
std::int32_t otherChat(std::int32_t chat, const Contacts& contacts, SampleRandom& random) {
  const auto& chats = contacts.chats;
  const SampleChat& first = chats[static_cast<std::size_t>(chat)];
  if (first.twin >= 0) return first.twin;
  while (true) {
    const auto other = static_cast<std::int32_t>(random.below(chats.size()));
    if (other != chat && chats[static_cast<std::size_t>(other)].group == first.group) return other;
  }
}

std::vector<PlannedMessage> planMessages(const SampleDatabaseOptions& options,
                                         const Contacts& contacts, const Timeline& timeline,
                                         SampleRandom& random) {
  const auto count = static_cast<std::size_t>(options.messageCount);
  // Showcase slots: distinct random positions, one per kind, when there is room.
  std::vector<std::pair<std::size_t, Showcase>> showcases;
  const auto kinds = showcasesFor(options);
  if (count >= kinds.size()) {
    for (const auto kind : kinds) {
      std::size_t at = 0;
      do {
        at = random.below(count);
      } while (std::any_of(showcases.begin(), showcases.end(),
                           [&](const auto& slot) { return slot.first == at; }));
      showcases.emplace_back(at, kind);
    }
    std::sort(showcases.begin(), showcases.end());
  }

  std::vector<PlannedMessage> messages(count);
  auto nextShowcase = showcases.begin();
  for (std::size_t i = 0; i < count; ++i) {
    Showcase showcase = Showcase::none;
    if (nextShowcase != showcases.end() && nextShowcase->first == i)
      showcase = (nextShowcase++)->second;
    PlannedMessage& message = messages[i];

    message.fromMe = random.chance(kFromMeRate);

    const double membership = random.unit();
    if (showcase == Showcase::noChat ||
        (showcase != Showcase::twoChats && membership < kNoChatRate)) {
      message.chat = -1;
    } else {
      message.chat = static_cast<std::int32_t>(random.weighted(contacts.chatPopularity));
      if (showcase == Showcase::twoChats ||
          (membership >= kNoChatRate && membership < kNoChatRate + kTwoChatsRate))
        message.secondChat = otherChat(message.chat, contacts, random);
    }

    const double kind = random.unit();
    const bool inGroup =
        message.chat >= 0 && contacts.chats[static_cast<std::size_t>(message.chat)].group;
    double edge = 0.0;
    const auto below = [&](double rate) { return kind < (edge += rate); };
    if (below(kNullTextRate))
      message.body = Body::nullText;
    else if (below(kEmptyTextRate))
      message.body = Body::emptyText;
    else if (below(kAttachmentRate))
      message.body = Body::attachment;
    else if (below(kReactionRate))
      message.body = Body::reaction;
    else if (below(kGroupEventRate))
      message.body = inGroup ? Body::groupEvent : Body::nullText;
    else if (below(kEmojiRate))
      message.body = Body::emojiText;
    else if (below(kCjkRate))
      message.body = Body::cjkText;
    else
      message.body = Body::latinText;
    switch (showcase) {
      case Showcase::nullText:
        message.body = Body::nullText;
        break;
      case Showcase::emptyText:
        message.body = Body::emptyText;
        break;
      case Showcase::emojiText:
        message.body = Body::emojiText;
        break;
      case Showcase::cjkText:
        message.body = Body::cjkText;
        break;
      default:
        break;
    }

    std::optional<std::int64_t> date;
    if (showcase == Showcase::lateNight) date = timeline.lateNight(random);
    if (!date) {
      const bool afterNow = showcase == Showcase::afterNow ||
                            (options.datesAfterNow && random.chance(kAfterNowRate));
      date = afterNow ? timeline.afterNow(random) : timeline.inWindow(random);
    }
    message.dateNanos = *date;
    // Most messages are stored as they happen; some reach this Mac later (synced
    // from another device), so row order and date order do not quite agree.
    message.arrivalNanos = message.dateNanos;
    if (random.chance(kLateArrivalRate))
      message.arrivalNanos += random.between(kNanosPerSecond, 2 * kNanosPerDay);

    switch (options.dateUnit) {
      case SampleDateUnit::nanoseconds:
        message.inSeconds = false;
        break;
      case SampleDateUnit::seconds:
        message.inSeconds = true;
        break;
      case SampleDateUnit::mixed:
        message.inSeconds = showcase == Showcase::secondsDate ||
                            (showcase != Showcase::nanosecondsDate && random.chance(0.5));
        break;
    }
  }
  return messages;
}

// Owns a connection or a statement and lets go of it on every path.
struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class Writer {
public:
  explicit Writer(sqlite3* db) : m_db(db) {}

  bool exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  Statement prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      return nullptr;
    }
    return Statement(statement);
  }

  // Runs a bound statement once and resets it for the next row.
  static bool run(sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return result == SQLITE_DONE;
  }

  sqlite3* db() const { return m_db; }

private:
  sqlite3* m_db;
};

void bindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool insertContacts(Writer& writer, const Contacts& contacts) {
  const Statement handle = writer.prepare(
      "INSERT INTO handle (ROWID, id, country, service, uncanonicalized_id, person_centric_id) "
      "VALUES (?1, ?2, 'us', ?3, ?4, NULL)");
  const Statement chat = writer.prepare(
      "INSERT INTO chat (ROWID, guid, style, state, account_id, chat_identifier, service_name, "
      "room_name, account_login, last_addressed_handle, display_name, group_id) "
      "VALUES (?1, ?2, ?3, 3, ?4, ?5, ?6, ?7, 'E:sample@example.com', 'sample@example.com', ?8, "
      "?9)");
  const Statement member =
      writer.prepare("INSERT INTO chat_handle_join (chat_id, handle_id) VALUES (?1, ?2)");
  if (!handle || !chat || !member) return false;
  for (std::size_t i = 0; i < contacts.handles.size(); ++i) {
    const auto& entry = contacts.handles[i];
    sqlite3_bind_int64(handle.get(), 1, static_cast<std::int64_t>(i + 1));
    bindText(handle.get(), 2, entry.id);
    bindText(handle.get(), 3, entry.sms ? "SMS" : "iMessage");
    if (entry.id.front() == '+') bindText(handle.get(), 4, entry.id);
    if (!Writer::run(handle.get())) return false;
  }
  const std::string accountId = "6A1E2F0C-5B7D-4C3A-9E8F-0D1C2B3A4F5E";
  for (std::size_t i = 0; i < contacts.chats.size(); ++i) {
    const auto& entry = contacts.chats[i];
    const auto row = static_cast<std::int64_t>(i + 1);
    sqlite3_bind_int64(chat.get(), 1, row);
    bindText(chat.get(), 2, entry.guid);
    sqlite3_bind_int(chat.get(), 3, entry.group ? 43 : 45);
    bindText(chat.get(), 4, accountId);
    bindText(chat.get(), 5, entry.identifier);
    bindText(chat.get(), 6, entry.sms ? "SMS" : "iMessage");
    if (entry.group) bindText(chat.get(), 7, entry.identifier);
    bindText(chat.get(), 8, entry.displayName);
    bindText(chat.get(), 9, entry.guid);
    if (!Writer::run(chat.get())) return false;
    for (const auto handleRow : entry.members) {
      sqlite3_bind_int64(member.get(), 1, row);
      sqlite3_bind_int64(member.get(), 2, handleRow);
      if (!Writer::run(member.get())) return false;
    }
  }
  return true;
}

std::int64_t stored(std::int64_t nanos, bool inSeconds) {
  if (!inSeconds) return nanos;
  // Whole seconds, rounded toward the past also before the reference date.
  std::int64_t seconds = nanos / kNanosPerSecond;
  if (nanos % kNanosPerSecond < 0) --seconds;
  return seconds;
}

bool insertMessages(Writer& writer, const std::vector<PlannedMessage>& plan,
                    const Contacts& contacts, SampleRandom& random) {
  const Statement message = writer.prepare(
      "INSERT INTO message (guid, text, handle_id, attributedBody, version, type, service, "
      "account, account_guid, date, date_read, date_delivered, is_delivered, is_finished, "
      "is_from_me, is_read, is_sent, cache_has_attachments, cache_roomnames, item_type, "
      "group_title, associated_message_guid, associated_message_type, destination_caller_id, "
      "part_count) "
      "VALUES (?1, ?2, ?3, ?4, 10, 0, ?5, ?6, ?7, ?8, ?9, ?10, 1, 1, ?11, ?12, ?13, ?14, ?15, "
      "?16, ?17, ?18, ?19, 'sample@example.com', 1)");
  const Statement join = writer.prepare(
      "INSERT INTO chat_message_join (chat_id, message_id, message_date) VALUES (?1, ?2, ?3)");
  const Statement attachment = writer.prepare(
      "INSERT INTO attachment (guid, created_date, start_date, filename, uti, mime_type, "
      "transfer_state, is_outgoing, transfer_name, total_bytes, original_guid) "
      "VALUES (?1, ?2, 0, ?3, 'public.heic', 'image/heic', 5, ?4, ?5, ?6, ?1)");
  const Statement attachmentJoin = writer.prepare(
      "INSERT INTO message_attachment_join (message_id, attachment_id) VALUES (?1, ?2)");
  if (!message || !join || !attachment || !attachmentJoin) return false;

  std::vector<std::uint32_t> order(plan.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return plan[a].arrivalNanos < plan[b].arrivalNanos;
  });

  std::string previousGuid;
  std::string previousText = "ok";
  for (const auto index : order) {
    const PlannedMessage& planned = plan[index];
    const SampleChat* chat =
        planned.chat >= 0 ? &contacts.chats[static_cast<std::size_t>(planned.chat)] : nullptr;
    const std::string guid = randomGuid(random);

    std::optional<std::string> text;
    int reactionType = 0;
    switch (planned.body) {
      case Body::latinText:
        text = SampleText::body(SampleText::Script::latin, random);
        break;
      case Body::emojiText:
        text = SampleText::body(SampleText::Script::withEmoji, random);
        break;
      case Body::cjkText:
        text = SampleText::body(SampleText::Script::cjk, random);
        break;
      case Body::nullText:
      case Body::groupEvent:
        break;
      case Body::emptyText:
        text = std::string();
        break;
      case Body::attachment:
        text = std::string("\uFFFC");
        break;
      case Body::reaction:
        reactionType = 2000 + static_cast<int>(random.below(6));
        text = SampleText::reaction(reactionType, previousText);
        break;
    }

    std::int64_t handleRow = 0;
    if (chat && !chat->group) {
      handleRow = chat->members.front();
    } else if (chat && !planned.fromMe) {
      handleRow = chat->members[random.below(chat->members.size())];
    } else if (!chat) {
      handleRow = static_cast<std::int64_t>(random.below(contacts.handles.size())) + 1;
    }

    sqlite3_stmt* row = message.get();
    bindText(row, 1, guid);
    if (text) bindText(row, 2, *text);
    sqlite3_bind_int64(row, 3, handleRow);
    // attributedBody is opaque filler of a plausible size: nothing reads it.
    if (planned.body != Body::groupEvent)
      sqlite3_bind_zeroblob(row, 4, static_cast<int>((text ? text->size() : 40) + 180));
    const bool sms = chat && chat->sms;
    bindText(row, 5, sms ? "SMS" : "iMessage");
    bindText(row, 6, sms ? "p:+15555550100" : "E:sample@example.com");
    bindText(row, 7, "6A1E2F0C-5B7D-4C3A-9E8F-0D1C2B3A4F5E");
    const std::int64_t date = stored(planned.dateNanos, planned.inSeconds);
    sqlite3_bind_int64(row, 8, date);
    const std::int64_t later = planned.dateNanos + random.between(kNanosPerSecond, kNanosPerHour);
    sqlite3_bind_int64(row, 9, planned.fromMe ? 0 : stored(later, planned.inSeconds));
    sqlite3_bind_int64(row, 10, planned.fromMe ? stored(later, planned.inSeconds) : 0);
    sqlite3_bind_int(row, 11, planned.fromMe ? 1 : 0);
    sqlite3_bind_int(row, 12, planned.fromMe ? 0 : 1);
    sqlite3_bind_int(row, 13, planned.fromMe ? 1 : 0);
    sqlite3_bind_int(row, 14, planned.body == Body::attachment ? 1 : 0);
    if (chat && chat->group) bindText(row, 15, chat->identifier);
    sqlite3_bind_int(row, 16, planned.body == Body::groupEvent ? 2 : 0);
    if (planned.body == Body::groupEvent) bindText(row, 17, "Weekend plans");
    const std::string associated = "p:0/" + previousGuid;
    if (reactionType != 0 && !previousGuid.empty()) bindText(row, 18, associated);
    sqlite3_bind_int(row, 19, reactionType);
    if (!Writer::run(row)) return false;
    const std::int64_t messageRow = sqlite3_last_insert_rowid(writer.db());

    for (const auto chatIndex : {planned.chat, planned.secondChat}) {
      if (chatIndex < 0) continue;
      sqlite3_bind_int64(join.get(), 1, chatIndex + 1);
      sqlite3_bind_int64(join.get(), 2, messageRow);
      sqlite3_bind_int64(join.get(), 3, date);
      if (!Writer::run(join.get())) return false;
    }

    if (planned.body == Body::attachment) {
      const std::string attachmentGuid = randomGuid(random);
      const std::string name = "IMG_" + std::to_string(1000 + random.below(9000)) + ".HEIC";
      const std::string filename = "~/Library/Messages/Attachments/" + attachmentGuid.substr(0, 2) +
                                   "/" + attachmentGuid.substr(2, 2) + "/" + attachmentGuid + "/" +
                                   name;
      bindText(attachment.get(), 1, attachmentGuid);
      sqlite3_bind_int64(attachment.get(), 2, stored(planned.dateNanos, true));
      bindText(attachment.get(), 3, filename);
      sqlite3_bind_int(attachment.get(), 4, planned.fromMe ? 1 : 0);
      bindText(attachment.get(), 5, name);
      sqlite3_bind_int64(attachment.get(), 6, random.between(200'000, 4'000'000));
      if (!Writer::run(attachment.get())) return false;
      sqlite3_bind_int64(attachmentJoin.get(), 1, messageRow);
      sqlite3_bind_int64(attachmentJoin.get(), 2, sqlite3_last_insert_rowid(writer.db()));
      if (!Writer::run(attachmentJoin.get())) return false;
    }

    previousGuid = guid;
    if (text && !text->empty() && planned.body != Body::attachment && reactionType == 0)
      previousText = *text;
  }
  return true;
}

std::optional<SampleDatabaseError> validate(const SampleDatabaseOptions& options) {
  using Kind = SampleDatabaseError::Kind;
  if (options.messageCount < 0 || options.messageCount > SampleDatabaseOptions::kMaxMessageCount)
    return failure(Kind::invalidOptions,
                   "The message count must be between 0 and " +
                       std::to_string(SampleDatabaseOptions::kMaxMessageCount) + ".");
  if (options.days < 1 || options.days > SampleDatabaseOptions::kMaxDays)
    return failure(Kind::invalidOptions, "The number of days must be between 1 and " +
                                             std::to_string(SampleDatabaseOptions::kMaxDays) + ".");
  const double now = options.now.secondsSinceReferenceDate;
  if (!std::isfinite(now) || std::fabs(now) > kMaxAbsNowSeconds)
    return failure(Kind::invalidOptions, "The current time must lie within 190 years of 2001.");
  return std::nullopt;
}

fs::path withSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

constexpr std::array<std::string_view, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Something at `path` or beside it that a new database there must not meet: the
// database itself, or a write-ahead log or rollback journal that SQLite would
// otherwise apply to the new file.
std::optional<SampleDatabaseError> checkTarget(const fs::path& path, bool overwrite) {
  using Kind = SampleDatabaseError::Kind;
  std::error_code error;
  const auto status = fs::symlink_status(path, error);
  if (fs::exists(status)) {
    if (fs::is_directory(status) || (!fs::is_regular_file(status) && !fs::is_symlink(status)))
      return failure(Kind::notAFile, path.string() + " is not a file; it is left as it is.");
    if (!overwrite)
      return failure(Kind::alreadyExists,
                     path.string() + " already exists; pass --force to replace it.");
  }
  for (const auto suffix : kCompanionSuffixes) {
    const fs::path companion = withSuffix(path, suffix);
    const auto companionStatus = fs::symlink_status(companion, error);
    if (!fs::exists(companionStatus)) continue;
    if (fs::is_directory(companionStatus))
      return failure(Kind::notAFile, companion.string() + " is a folder; it is left as it is.");
    if (!overwrite)
      return failure(Kind::alreadyExists, companion.string() +
                                              " is in the way of a new database; pass --force "
                                              "to remove it.");
  }
  return std::nullopt;
}

void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
  for (const auto suffix : kCompanionSuffixes) fs::remove(withSuffix(path, suffix), ignored);
}

bool syncPath(const fs::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  ::close(descriptor);
  return synced;
}

std::optional<SampleDatabaseError> fill(const fs::path& temporary,
                                        const SampleDatabaseOptions& options) {
  using Kind = SampleDatabaseError::Kind;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(temporary.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection db(raw);
  if (opened != SQLITE_OK)
    return failure(Kind::writeFailed,
                   "Could not open " + temporary.string() + ": " + sqliteMessage(raw) + ".");
  Writer writer(db.get());
  const auto sqliteFailure = [&](std::string_view step) {
    return failure(Kind::writeFailed,
                   std::string(step) + " failed: " + sqliteMessage(db.get()) + ".");
  };

  // The file is private until it is renamed into place, so nothing needs a journal
  // or a sync while the rows go in; a failure throws the whole file away.
  if (!writer.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                   "PRAGMA cache_size = -131072; PRAGMA temp_store = MEMORY;"))
    return sqliteFailure("Setting up the connection");
  if (!writer.exec(MessagesSchema::kCreateTables)) return sqliteFailure("Creating the tables");

  SampleRandom random(options.seed);
  const Contacts contacts = makeContacts(options.messageCount, random);
  const Timeline timeline(options);
  const auto plan = planMessages(options, contacts, timeline, random);

  if (!writer.exec("BEGIN")) return sqliteFailure("Starting the transaction");
  if (!insertContacts(writer, contacts)) return sqliteFailure("Writing the contacts");
  if (!insertMessages(writer, plan, contacts, random)) return sqliteFailure("Writing the messages");
  if (!writer.exec(MessagesSchema::kCreateIndexes)) return sqliteFailure("Creating the indexes");
  if (!writer.exec("COMMIT")) return sqliteFailure("Committing");

  // The Messages app keeps its database in write-ahead-log mode; closing the
  // connection checkpoints and removes the log, leaving one self-contained file.
  if (!writer.exec("PRAGMA synchronous = FULL; PRAGMA journal_mode = WAL;"))
    return sqliteFailure("Switching to WAL mode");
  sqlite3* closing = db.release();
  if (sqlite3_close(closing) != SQLITE_OK) {
    const std::string message = sqliteMessage(closing);
    sqlite3_close_v2(closing);
    return failure(Kind::writeFailed, "Closing the database failed: " + message + ".");
  }
  return std::nullopt;
}

}  // namespace

std::optional<SampleDatabaseError> writeSampleMessagesDatabase(
    const std::filesystem::path& path, const SampleDatabaseOptions& options) {
  using Kind = SampleDatabaseError::Kind;
  if (auto invalid = validate(options)) return invalid;
  if (path.filename().empty())
    return failure(Kind::notAFile, "\"" + path.string() + "\" does not name a file.");
  if (auto blocked = checkTarget(path, options.overwrite)) return blocked;

  // A fresh, empty file with a unique name beside the target (an empty file is an
  // empty SQLite database); only the finished database is renamed into place.
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + path.filename().string() + ".incomplete-XXXXXX")).string();
  const int descriptor = ::mkstemp(pattern.data());
  if (descriptor < 0)
    return failure(Kind::writeFailed, "Could not create a file in " + folder.string() + ": " +
                                          std::strerror(errno) + ".");
  ::close(descriptor);
  const fs::path temporary = pattern;

  if (auto failed = fill(temporary, options)) {
    removeQuietly(temporary);
    return failed;
  }
  if (!syncPath(temporary, O_RDONLY)) {
    removeQuietly(temporary);
    return failure(Kind::writeFailed, "Could not flush " + temporary.string() + " to disk.");
  }

  // Without overwrite, link() publishes the file only if nothing has appeared at
  // the path meanwhile; with it, rename() replaces the old file in one step, after
  // the old file's log and journal are gone so that SQLite cannot apply them.
  if (options.overwrite) {
    std::error_code error;
    for (const auto suffix : kCompanionSuffixes) {
      fs::remove(withSuffix(path, suffix), error);
      if (error) {
        removeQuietly(temporary);
        return failure(Kind::writeFailed, "Could not remove " + withSuffix(path, suffix).string() +
                                              ": " + error.message() + ".");
      }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
      const std::string reason = std::strerror(errno);
      removeQuietly(temporary);
      return failure(Kind::writeFailed,
                     "Could not move the database to " + path.string() + ": " + reason + ".");
    }
  } else {
    int published = ::link(temporary.c_str(), path.c_str());
    if (published != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV)) {
      // A file system without hard links: check once more, then rename.
      std::error_code error;
      if (fs::exists(fs::symlink_status(path, error))) {
        errno = EEXIST;
      } else {
        published = ::rename(temporary.c_str(), path.c_str());
      }
    }
    if (published != 0) {
      const int reason = errno;
      removeQuietly(temporary);
      if (reason == EEXIST)
        return failure(Kind::alreadyExists,
                       path.string() + " already exists; pass --force to replace it.");
      return failure(Kind::writeFailed, "Could not move the database to " + path.string() + ": " +
                                            std::strerror(reason) + ".");
    }
    ::unlink(temporary.c_str());
  }
  syncPath(folder, O_RDONLY | O_DIRECTORY);
  return std::nullopt;
}

}  // namespace wrenlow
