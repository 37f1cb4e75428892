#pragma once

#include "WrenlowMac/gui/UrlOpener.h"

#include <QDialog>

#include <memory>

namespace wrenlow {

class TextLabel;

// "About Solvane": the version, the medical disclaimer and the crisis lines, whose two
// buttons hand their links ("tel:988", "sms:741741&body=HOME") to the desktop. Where the
// desktop has nothing that opens such a link, the dialog says how to reach the line from
// a phone instead. GUI thread only.
class AboutDialog final : public QDialog {
  Q_OBJECT

public:
  AboutDialog(std::shared_ptr<UrlOpener> urlOpener, QWidget* parent = nullptr);

private:
  void openLink(const char* link, const QString& fallback);

  std::shared_ptr<UrlOpener> m_urlOpener;
  TextLabel* m_linkFallback = nullptr;
};

}  // namespace wrenlow
