#pragma once

#include "Aldercore/stores/PayloadValue.h"
#include "Aldercore/stores/WatchStateAcknowledgement.h"
#include "Aldercore/stores/WatchStateSnapshot.h"

#include <optional>
#include <string_view>

namespace aldercore::WatchStateTransfer {

// The key of the snapshot in the phone's application context.
inline constexpr std::string_view applicationContextKey = "solvane.currentState.v1";
// The key of the acknowledgement in the watch's user-info transfer.
inline constexpr std::string_view acknowledgementUserInfoKey = "solvane.currentStateReceipt.v1";

// A dictionary with one entry, the snapshot's JSON as binary data under
// `applicationContextKey`; dates as ISO 8601 text without fractional seconds. Throws
// EncodingError when the snapshot cannot be written as JSON (text that is not UTF-8, a
// date outside the years 1 to 9999).
PayloadDictionary applicationContext(const WatchStateSnapshot& snapshot);

// The snapshot in a received dictionary; nothing when the entry is missing, is not binary
// data, does not decode, or has a version other than 1. Other entries are ignored.
std::optional<WatchStateSnapshot> snapshot(const PayloadDictionary& payload);

// As `applicationContext`, for an acknowledgement under `acknowledgementUserInfoKey`.
PayloadDictionary acknowledgementUserInfo(const WatchStateAcknowledgement& acknowledgement);

// As `snapshot`, for an acknowledgement; there is no version to check.
std::optional<WatchStateAcknowledgement> acknowledgement(const PayloadDictionary& payload);

}  // namespace aldercore::WatchStateTransfer
