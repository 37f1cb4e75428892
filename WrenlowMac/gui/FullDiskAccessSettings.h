#pragma once

#include "WrenlowMac/gui/UrlOpener.h"

#include <string_view>

namespace wrenlow {

// The Full Disk Access pane of System Settings: the current address first, the
// address older systems understand as the fallback.
namespace FullDiskAccessSettings {

inline constexpr std::string_view kAddress =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles";
inline constexpr std::string_view kFallbackAddress =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

// Opens `kAddress`; when it is not a valid URL or the opener refuses it, opens
// `kFallbackAddress` (if valid) and ignores that result. Reports nothing.
void open(UrlOpener& opener);

}  // namespace FullDiskAccessSettings
}  // namespace wrenlow
