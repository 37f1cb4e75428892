/*
 * Parses two fixed addresses and tries them in turn, stopping once the opener accepts the first.
 */
#include "WrenlowMac/gui/FullDiskAccessSettings.h"

#include <QString>

namespace wrenlow::FullDiskAccessSettings {
namespace {

// Strict mode makes a malformed address invalid instead of repairing it.
QUrl strictUrl(std::string_view address) {
  return QUrl(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
              QUrl::StrictMode);
}

}  // namespace

void open(UrlOpener& opener) {
  const QUrl primary = strictUrl(kAddress);
  if (primary.isValid() && opener.open(primary)) return;
  const QUrl fallback = strictUrl(kFallbackAddress);
  if (fallback.isValid()) opener.open(fallback);
}

}  // namespace wrenlow::FullDiskAccessSettings
