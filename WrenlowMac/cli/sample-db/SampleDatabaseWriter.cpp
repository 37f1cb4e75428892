#include "WrenlowMac/cli/sample-db/SampleDatabaseWriter.h"

#include "Aldercore/foundations/UUID.h"
#include "Aldercore/platform/SQLiteHandles.h"
#include "WrenlowMac/cli/sample-db/SamplePlan.h"
#include "WrenlowMac/cli/sample-db/SampleRandom.h"
#include "WrenlowMac/cli/sample-db/SampleText.h"
#include "WrenlowMac/core/MessagesSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrenlow {
namespace {

using aldercore::SQLiteConnection;
using aldercore::sqliteMessage;
using aldercore::SQLiteStatement;
using SamplePlan::Body;
using SamplePlan::Contacts;
using SamplePlan::kNanosPerHour;
using SamplePlan::kNanosPerSecond;
using SamplePlan::makeContacts;
using SamplePlan::planMessages;
using SamplePlan::PlannedMessage;
using SamplePlan::SampleChat;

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

class Writer {
public:
  explicit Writer(sqlite3* db) : m_db(db) {}

  bool exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  SQLiteStatement prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      sqlite3_finalize(statement);
      return nullptr;
    }
    return SQLiteStatement(statement);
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
  const SQLiteStatement handle = writer.prepare(
      "INSERT INTO handle (ROWID, id, country, service, uncanonicalized_id, person_centric_id) "
      "VALUES (?1, ?2, 'us', ?3, ?4, NULL)");
  const SQLiteStatement chat = writer.prepare(
      "INSERT INTO chat (ROWID, guid, style, state, account_id, chat_identifier, service_name, "
      "room_name, account_login, last_addressed_handle, display_name, group_id) "
      "VALUES (?1, ?2, ?3, 3, ?4, ?5, ?6, ?7, 'E:sample@example.com', 'sample@example.com', ?8, "
      "?9)");
  const SQLiteStatement member =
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
  const SQLiteStatement message = writer.prepare(
      "INSERT INTO message (guid, text, handle_id, attributedBody, version, type, service, "
      "account, account_guid, date, date_read, date_delivered, is_delivered, is_finished, "
      "is_from_me, is_read, is_sent, cache_has_attachments, cache_roomnames, item_type, "
      "group_title, associated_message_guid, associated_message_type, destination_caller_id, "
      "part_count) "
      "VALUES (?1, ?2, ?3, ?4, 10, 0, ?5, ?6, ?7, ?8, ?9, ?10, 1, 1, ?11, ?12, ?13, ?14, ?15, "
      "?16, ?17, ?18, ?19, 'sample@example.com', 1)");
  const SQLiteStatement join = writer.prepare(
      "INSERT INTO chat_message_join (chat_id, message_id, message_date) VALUES (?1, ?2, ?3)");
  const SQLiteStatement attachment = writer.prepare(
      "INSERT INTO attachment (guid, created_date, start_date, filename, uti, mime_type, "
      "transfer_state, is_outgoing, transfer_name, total_bytes, original_guid) "
      "VALUES (?1, ?2, 0, ?3, 'public.heic', 'image/heic', 5, ?4, ?5, ?6, ?1)");
  const SQLiteStatement attachmentJoin = writer.prepare(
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

}  // namespace

std::optional<SampleDatabaseError> writeSampleDatabaseFile(const std::filesystem::path& temporary,
                                                           const SampleDatabaseOptions& options) {
  using Kind = SampleDatabaseError::Kind;
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(temporary.c_str(), &raw,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  SQLiteConnection db(raw);
  if (opened != SQLITE_OK)
    return SampleDatabaseError(Kind::writeFailed, "Could not open " + temporary.string() + ": " +
                                                      sqliteMessage(raw) + ".");
  Writer writer(db.get());
  const auto sqliteFailure = [&](std::string_view step) {
    return SampleDatabaseError(Kind::writeFailed,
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
  const auto plan = planMessages(options, contacts, random);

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
    return SampleDatabaseError(Kind::writeFailed, "Closing the database failed: " + message + ".");
  }
  return std::nullopt;
}

}  // namespace wrenlow
