#pragma once

#include "WrenlowMac/gui/UrlOpener.h"

#include <deque>
#include <string>
#include <vector>

namespace wrenlow::testing {

// Records every URL it is asked to open and answers from a script (true once it runs out).
class RecordingUrlOpener final : public UrlOpener {
public:
  explicit RecordingUrlOpener(std::deque<bool> answers = {}) : m_answers(std::move(answers)) {}

  bool open(const QUrl& url) override {
    opened.push_back(url.toString().toStdString());
    if (m_answers.empty()) return true;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

  std::vector<std::string> opened;

private:
  std::deque<bool> m_answers;
};

inline const std::string kCurrentSettingsAddress =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles";
inline const std::string kOlderSettingsAddress =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

}  // namespace wrenlow::testing
