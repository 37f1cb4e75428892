#include "WrenlowMac/gui/FullDiskAccessSettings.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace wrenlow {
namespace {

// Records every URL it is asked to open and answers from a script (true once it runs out).
class RecordingUrlOpener final : public UrlOpener {
public:
  explicit RecordingUrlOpener(std::deque<bool> answers) : m_answers(std::move(answers)) {}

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

const std::string kNew =
    "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles";
const std::string kOld = "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";

TEST(FullDiskAccessSettingsTest, TriesTheCurrentAddressThenTheOlderOneOnlyWhenItFails) {
  struct Row {
    std::string name;
    std::deque<bool> answers;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"the current address opens: nothing else is tried", {true}, {kNew}},
      {"the current address is refused: the older one follows", {false, true}, {kNew, kOld}},
      {"both are refused: two attempts and nothing more", {false, false}, {kNew, kOld}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingUrlOpener opener(row.answers);
    FullDiskAccessSettings::open(opener);
    EXPECT_EQ(opener.opened, row.expected);
  }
}

}  // namespace
}  // namespace wrenlow
