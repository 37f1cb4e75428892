/*
 * Checks that opening the Full Disk Access settings tries the current address first and the older
 * one only after a refusal, with an opener that gives scripted answers and records what it was
 * asked.
 */
#include "WrenlowMac/gui/FullDiskAccessSettings.h"
#include "WrenlowMac/gui/tests/RecordingUrlOpener.h"

#include <gtest/gtest.h>

namespace wrenlow {
namespace {

using testing::kCurrentSettingsAddress;
using testing::kOlderSettingsAddress;
using testing::RecordingUrlOpener;

TEST(FullDiskAccessSettingsTest, TriesTheCurrentAddressThenTheOlderOneOnlyWhenItFails) {
  struct Row {
    std::string name;
    std::deque<bool> answers;
    std::vector<std::string> expected;
  };
  // The answers are used up in order, one for each attempt, so their number matches the addresses
  // expected.
  const Row rows[] = {
      {"the current address opens: nothing else is tried", {true}, {kCurrentSettingsAddress}},
      {"the current address is refused: the older one follows",
       {false, true},
       {kCurrentSettingsAddress, kOlderSettingsAddress}},
      {"both are refused: two attempts and nothing more",
       {false, false},
       {kCurrentSettingsAddress, kOlderSettingsAddress}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new opener for each row, so that neither leftover answers nor recorded addresses carry
    // over.
    RecordingUrlOpener opener(row.answers);
    FullDiskAccessSettings::open(opener);
    EXPECT_EQ(opener.opened, row.expected);
  }
}

}  // namespace
}  // namespace wrenlow
